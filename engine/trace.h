// Named game values for the headless driver's trace. Each subsystem registers
// its own state once; the trace then reports it after every presented frame.
// Registering a name again replaces the earlier entry. The window build ignores them.
#pragma once

#include <cstdint>
#include <string>

void TraceValue(const std::string& name, const int* value);
void TraceValue(const std::string& name, const float* value);
void TraceValue(const std::string& name, const std::uint8_t* value);
void TraceArray(const std::string& name, const int* values, int count);
void TraceArray(const std::string& name, const float* values, int count);
void TraceValue(const std::string& name, const std::string* value);
void TraceArray(const std::string& name, const std::string* values, int count);
