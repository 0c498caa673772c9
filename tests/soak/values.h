// The game's registered values (the trace's "values"), read by name from the
// engine, as the driver reads them. The soak knows the game only through
// these names, so it keeps working while the game grows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/engine_state.h"

namespace soak {

// The number registered as `name` (element `index` of a table), read now;
// empty when the game registered no such number.
inline std::optional<double> readValue(const rt::Engine& e, const std::string& name, int index = -1) {
  const auto it = e.traceValues.find(name);
  if (it == e.traceValues.end()) return std::nullopt;
  const rt::TraceEntry& t = it->second;
  if (t.array != (index >= 0) || index >= t.count) return std::nullopt;
  const int i = index < 0 ? 0 : index;
  switch (t.type) {
    case rt::TraceEntry::Type::Int:
      return static_cast<const int*>(t.data)[i];
    case rt::TraceEntry::Type::Float:
      return static_cast<const float*>(t.data)[i];
    case rt::TraceEntry::Type::Byte:
      return static_cast<const std::uint8_t*>(t.data)[i];
    case rt::TraceEntry::Type::Text:
      return std::nullopt;
  }
  return std::nullopt;
}

// The same, or `fallback` when it is not registered.
inline double valueOr(const rt::Engine& e, const std::string& name, double fallback, int index = -1) {
  return readValue(e, name, index).value_or(fallback);
}

}  // namespace soak
