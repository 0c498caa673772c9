// The engine's error model.
// - Error codes: an operation on a number that holds nothing (or cannot be
//   done) records a code and does nothing else. The game never reads it;
//   tests do, through Engine::lastError.
// - "Runtime Error": a device or resource failure. The message goes to the
//   handler (headless: stderr and the frame's record; window: a message box)
//   and the game goes on.
// - "Collision Error": any misuse of the collision plug-in. The message goes to
//   the handler, then the program ends: the engine throws EngineAbort, which
//   the executables catch at the top and turn into exit status 1.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace rt {

enum class ErrorCode {
  None = 0,
  NoSuchObject,
  NoSuchImage,
  NoSuchSprite,
  NoSuchSound,
  NoSuchLight,
  NumberInUse,
  NumberOutOfRange,
  BadArgument,
  FileNotLoaded,
  NoSuchLimb,
  NotSupported,
};

const char* errorCodeName(ErrorCode code);

enum class ErrorKind { Runtime, Collision };

// "Runtime Error" or "Collision Error".
const char* errorCaption(ErrorKind kind);

using ErrorHandler = std::function<void(ErrorKind, const std::string& message)>;

// Thrown after a Collision Error has been shown: the program ends.
struct EngineAbort : std::runtime_error {
  explicit EngineAbort(const std::string& message) : std::runtime_error(message) {}
};

// Records the code as the engine's last error.
void recordError(ErrorCode code);

// Shows a Runtime Error and returns.
void runtimeError(const std::string& message);

// Shows a Collision Error, then ends the program by throwing EngineAbort.
[[noreturn]] void collisionError(const std::string& message);

// The handler that shows errors; an empty handler restores the default
// (a line on stderr).
void setErrorHandler(ErrorHandler handler);

}  // namespace rt
