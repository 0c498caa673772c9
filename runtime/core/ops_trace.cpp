// Registry of named game values for the headless trace.
#include "engine/trace.h"
#include "runtime/core/engine_state.h"

using namespace rt;

// Stores the address and not the value, so whoever reads the registry sees the current contents.
// The variable must therefore outlive its entry. Registering a name again replaces the old entry;
// a null address or negative count is silently ignored.
static void add(const std::string& name, TraceEntry::Type type, const void* data, int count, bool array) {
  if (!data || count < 0) return;
  engine().traceValues[name] = TraceEntry{type, data, count, array};
}

void TraceValue(const std::string& name, const int* value) { add(name, TraceEntry::Type::Int, value, 1, false); }
void TraceValue(const std::string& name, const float* value) { add(name, TraceEntry::Type::Float, value, 1, false); }
void TraceValue(const std::string& name, const std::uint8_t* value) {
  add(name, TraceEntry::Type::Byte, value, 1, false);
}
// The array flag keeps an array of one element distinct from a single value, since both have a
// count of 1.
void TraceArray(const std::string& name, const int* values, int count) {
  add(name, TraceEntry::Type::Int, values, count, true);
}
void TraceArray(const std::string& name, const float* values, int count) {
  add(name, TraceEntry::Type::Float, values, count, true);
}
void TraceValue(const std::string& name, const std::string* value) {
  add(name, TraceEntry::Type::Text, value, 1, false);
}
void TraceArray(const std::string& name, const std::string* values, int count) {
  add(name, TraceEntry::Type::Text, values, count, true);
}
