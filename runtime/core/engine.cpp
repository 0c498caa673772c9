/*
 * Holds the one current engine and the error reporting that writes into it. startEngine drops the
 * old engine, fills a new one from the options and makes it current; engine() does this with the
 * defaults when there is none. Codes go through recordError and messages through show, which logs
 * them and hands them to the handler or the backend; a collision error then throws.
 */
#include "runtime/core/engine_state.h"

#include <cstdio>

namespace rt {
namespace {
std::unique_ptr<Engine>& current() {
  static std::unique_ptr<Engine> e;
  return e;
}
}  // namespace

void Backend::showError(const char* caption, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", caption, message.c_str());
}

Engine& engine() {
  if (!current()) startEngine();
  return *current();
}

Engine& startEngine(EngineOptions options) {
  stopEngine();
  auto e = std::make_unique<Engine>();
  e->clock = options.clock ? std::move(options.clock) : std::make_unique<VirtualClock>();
  e->backend = options.backend ? std::move(options.backend) : std::make_unique<Backend>();
  e->rng.seed(options.seed);
  e->originMs = e->clock->nowMs();
  e->limiter.setRate(0);
  // Light 0 is there from start-up.
  e->lights.create(0);
  // Made current before the backend is told, so a displayChanged that calls engine() gets this
  // engine; with none current, that call would start another.
  current() = std::move(e);
  current()->backend->displayChanged(*current());
  return *current();
}

// References taken from engine() dangle after this, and the next engine() call starts a default
// engine.
void stopEngine() {
  // Everything still held (the game leaves some numbers to us) goes with the engine.
  current().reset();
}

const char* errorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "none";
    case ErrorCode::NoSuchObject: return "no such object";
    case ErrorCode::NoSuchImage: return "no such image";
    case ErrorCode::NoSuchSprite: return "no such sprite";
    case ErrorCode::NoSuchSound: return "no such sound";
    case ErrorCode::NoSuchLight: return "no such light";
    case ErrorCode::NumberInUse: return "number in use";
    case ErrorCode::NumberOutOfRange: return "number out of range";
    case ErrorCode::BadArgument: return "bad argument";
    case ErrorCode::FileNotLoaded: return "file not loaded";
    case ErrorCode::NoSuchLimb: return "no such limb";
    case ErrorCode::NotSupported: return "not supported";
  }
  return "?";
}

const char* errorCaption(ErrorKind kind) {
  return kind == ErrorKind::Runtime ? "Runtime Error" : "Collision Error";
}

void recordError(ErrorCode code) {
  Engine& e = engine();
  e.lastError = code;
  ++e.errorCount;
}

static void show(ErrorKind kind, const std::string& message) {
  Engine& e = engine();
  std::string line = std::string(errorCaption(kind)) + ": " + message;
  // Logged before the handler runs, so the message is kept even if the handler throws.
  e.reported.push_back(line);
  e.frameErrors.push_back(line);
  if (e.errorHandler)
    e.errorHandler(kind, message);
  else
    e.backend->showError(errorCaption(kind), message);
}

void runtimeError(const std::string& message) {
  recordError(ErrorCode::FileNotLoaded);
  show(ErrorKind::Runtime, message);
}

// Records no code: lastError and errorCount stay as they were. The throw follows even when a
// handler returns normally.
void collisionError(const std::string& message) {
  show(ErrorKind::Collision, message);
  throw EngineAbort(std::string("Collision Error: ") + message);
}

void setErrorHandler(ErrorHandler handler) { engine().errorHandler = std::move(handler); }

}  // namespace rt
