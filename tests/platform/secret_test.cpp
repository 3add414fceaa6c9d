// Per-user secret protection: round trip, refusal of foreign, damaged and plain texts,
// and the key file's making and checks.
#include "platform/secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_folder.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

// A fresh program folder whose key file is "key" inside it.
class SecretTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetSecretKeyFileForTest(KeyPath()); }
  void TearDown() override { plat::SetSecretKeyFileForTest(""); }
  std::string KeyPath() const { return folder_.Path() + "key"; }

  testsupport::ProgramFolder folder_;
};

TEST_F(SecretTest, RoundTripsAndHidesTheClearText) {
  const std::string texts[] = {
      "x",
      "Bearer 9f8e7d6c5b4a",
      std::string("bytes\0with\xff\x01 zero", 17),
      std::string(5000, 'k'),
  };
  for (const std::string& clear : texts) {
    const std::string sealed = plat::ProtectText(clear);
    ASSERT_EQ(sealed.rfind("enc1:", 0), 0u) << sealed;
    for (char c : sealed) EXPECT_TRUE(c > ' ' && c < 127) << "not printable: " << sealed;
    if (clear.size() > 4) {
      EXPECT_EQ(sealed.find(clear), std::string::npos);
    }
    std::string back = "old";
    ASSERT_TRUE(plat::UnprotectText(sealed, back));
    EXPECT_EQ(back, clear);
  }
  // A fresh nonce each time: the same text never gives the same form twice.
  EXPECT_NE(plat::ProtectText("token"), plat::ProtectText("token"));
}

TEST_F(SecretTest, KeyFileIsMadeOnceWithOwnerOnlyMode) {
  const std::string sealed = plat::ProtectText("token");
  ASSERT_FALSE(sealed.empty());
  const mode_t mode = ModeOf(KeyPath());
  EXPECT_TRUE(S_ISREG(mode));
  EXPECT_EQ(mode & 0777, 0600u);
  const std::string key = testsupport::ReadAll(KeyPath());
  EXPECT_EQ(key.size(), 32u);
  // Later uses keep the same key, so earlier forms still open.
  plat::ProtectText("again");
  EXPECT_EQ(testsupport::ReadAll(KeyPath()), key);
  std::string back;
  EXPECT_TRUE(plat::UnprotectText(sealed, back));
  // Nothing else is left beside the key file (no temporary files).
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    EXPECT_EQ(entry.path().filename(), "key");
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST_F(SecretTest, AnotherKeyCannotOpenIt) {
  const std::string sealed = plat::ProtectText("token");
  ASSERT_FALSE(sealed.empty());
  plat::SetSecretKeyFileForTest(folder_.Path() + "other-key");
  std::string back = "unchanged";
  EXPECT_FALSE(plat::UnprotectText(sealed, back));
  EXPECT_EQ(back, "unchanged");
  // Unprotecting alone makes no key file: a missing key opens nothing.
  EXPECT_EQ(ModeOf(folder_.Path() + "other-key"), 0u);
  ASSERT_FALSE(plat::ProtectText("token").empty());
  EXPECT_FALSE(plat::UnprotectText(sealed, back));
}

TEST_F(SecretTest, DamagedPlainAndEmptyTextsFail) {
  const std::string sealed = plat::ProtectText("the push token");
  ASSERT_GT(sealed.size(), 20u);
  std::string flipped = sealed;
  flipped[sealed.size() / 2] = flipped[sealed.size() / 2] == 'A' ? 'B' : 'A';
  std::string nonceFlipped = sealed;
  nonceFlipped[7] = nonceFlipped[7] == 'A' ? 'B' : 'A';
  const std::string cases[] = {
      "",                                      // empty
      "the push token",                        // a plain token of an older settings file
      "enc1:",                                 // prefix alone
      "enc1:dGhlIHB1c2ggdG9rZW4=",             // valid base64, too short to be sealed
      flipped,                                 // one character changed
      nonceFlipped,                            // nonce changed
      sealed.substr(0, sealed.size() - 4),     // cut short
      sealed + "AAAA",                         // bytes added
      sealed + "!",                            // trailing junk
      "enc2:" + sealed.substr(5),              // another form's prefix
      sealed.substr(5),                        // prefix missing
  };
  for (const std::string& text : cases) {
    std::string back = "unchanged";
    EXPECT_FALSE(plat::UnprotectText(text, back)) << text;
    EXPECT_EQ(back, "unchanged") << text;
  }
  EXPECT_EQ(plat::ProtectText(""), "");
}

TEST_F(SecretTest, UnsafeKeyFilesAreRefused) {
  const std::string sealed = plat::ProtectText("token");
  ASSERT_FALSE(sealed.empty());
  std::string back;

  // Readable by others.
  ASSERT_EQ(chmod(KeyPath().c_str(), 0644), 0);
  EXPECT_FALSE(plat::UnprotectText(sealed, back));
  EXPECT_EQ(plat::ProtectText("token"), "");
  ASSERT_EQ(chmod(KeyPath().c_str(), 0600), 0);
  EXPECT_TRUE(plat::UnprotectText(sealed, back));

  // A link to the right key is still refused: the key file itself must be ours.
  const std::string link = folder_.Path() + "link-key";
  ASSERT_EQ(symlink(KeyPath().c_str(), link.c_str()), 0);
  plat::SetSecretKeyFileForTest(link);
  EXPECT_FALSE(plat::UnprotectText(sealed, back));
  EXPECT_EQ(plat::ProtectText("token"), "");

  // A folder, and a file of the wrong size.
  const std::string folder = folder_.Path() + "folder-key";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  plat::SetSecretKeyFileForTest(folder);
  EXPECT_EQ(plat::ProtectText("token"), "");
  const std::string shortKey = folder_.Path() + "short-key";
  testsupport::WriteAll(shortKey, "0123456789");
  ASSERT_EQ(chmod(shortKey.c_str(), 0600), 0);
  plat::SetSecretKeyFileForTest(shortKey);
  EXPECT_EQ(plat::ProtectText("token"), "");
}

TEST_F(SecretTest, UserKeyGoesUnderTheConfigFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  const std::string config = folder_.Path() + "config/deeper";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  plat::SetSecretKeyFileForTest("");

  const std::string sealed = plat::ProtectText("token");
  std::string back;
  const bool opened = plat::UnprotectText(sealed, back);
  const mode_t keyMode = ModeOf(config + "/zelo/secret.key");
  const mode_t folderMode = ModeOf(config + "/zelo");
  const mode_t configMode = ModeOf(config);

  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");

  EXPECT_TRUE(opened);
  EXPECT_EQ(back, "token");
  EXPECT_TRUE(S_ISREG(keyMode));
  EXPECT_EQ(keyMode & 0777, 0600u);
  EXPECT_TRUE(S_ISDIR(folderMode));
  EXPECT_EQ(folderMode & 0777, 0700u);
  EXPECT_EQ(configMode & 0777, 0700u);
}

}  // namespace
