// Writing the trace store: the setters that are not inline.
#include "graph/trace_store.h"

void ALL_SetTraceLook(int64_t t, int64_t colour, double width, const std::string& style) {
  ALL_SetTraceColour(t, colour);
  tracestore::Store(tracestore::width[t], width);
  if (tracestore::style[t] != style) {
    tracestore::style[t] = style;
    ++TraceStoreChanges;
  }
}
