// Storage and initial values of the signature analysers' shared state.
#include "signature/sgx_state.h"

#include "signature/sgx_main.h"

#include <algorithm>

namespace {

constexpr float kDefaultSourceResistanceOhm = 10000.0f;
constexpr float kDefaultAmplitudeMv = 1000.0f;   // mV peak
constexpr float kDefaultFrequencyHz = 50.0f;
constexpr int64_t kRunIdle = 1;

}  // namespace

std::mutex SGX_DataMutex;

std::string SGX_TestPlan[kTestPlanColumns][kTestPlanRows];

float SGX_LiveX[kSignaturePoints];
float SGX_LiveY[kSignaturePoints];
float SGX_FrozenGoldenX[kSignaturePoints];
float SGX_FrozenGoldenY[kSignaturePoints];
float SGX_FrozenX2[kSignaturePoints];
float SGX_FrozenY2[kSignaturePoints];

int64_t SGX_RecordIndex;
float SGX_SourceResistance;
float SGX_Amplitude;
float SGX_Frequency;
int64_t SGX_ChannelMask;
int64_t SGX_ScopeRedrawFlag;
std::string SGX_Mode;
int64_t SGX_RunState;
int64_t SGX_LastPortState;

int64_t SGX_PanelRedrawFlag;

void SGX_ResetState() {
  SGX_PanelRedrawFlag = 0;
  for (auto& column : SGX_TestPlan) {
    for (std::string& text : column) text.clear();
  }
  std::ranges::fill(SGX_LiveX, 0.0f);
  std::ranges::fill(SGX_LiveY, 0.0f);
  std::ranges::fill(SGX_FrozenGoldenX, 0.0f);
  std::ranges::fill(SGX_FrozenGoldenY, 0.0f);
  std::ranges::fill(SGX_FrozenX2, 0.0f);
  std::ranges::fill(SGX_FrozenY2, 0.0f);

  SGX_RecordIndex = 1;
  SGX_SourceResistance = kDefaultSourceResistanceOhm;
  SGX_Amplitude = kDefaultAmplitudeMv;
  SGX_Frequency = kDefaultFrequencyHz;
  SGX_ChannelMask = 1;
  SGX_ScopeRedrawFlag = 1;
  SGX_Mode = "Advanced";
  SGX_RunState = kRunIdle;
  SGX_LastPortState = 1;
}
