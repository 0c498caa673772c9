// Sound. The engine keeps each sound's state against its own clock, so
// SoundPlaying is the same in a window and headless; the backend only mirrors it.
#include <algorithm>

#include "engine/sound.h"
#include "runtime/core/engine_state.h"

using namespace rt;

namespace {

// Records the missing-sound error itself, so a caller that has seen null should not record it
// again.
SoundState* findSound(int sound) {
  SoundState* s = engine().sounds.find(sound);
  if (!s) recordError(ErrorCode::NoSuchSound);
  return s;
}

// A byte position in the PCM data, clamped and rounded down to a whole sample frame.
int alignToFrame(const SoundState& s, int byte) {
  // At least 1, so that the remainder below cannot divide by zero.
  int frame = std::max(1, s.wave.frameBytes());
  int size = static_cast<int>(s.wave.pcm.size());
  byte = std::clamp(byte, 0, size);
  // With 4-byte frames, byte 10 becomes 8. Starting in mid-frame would mix up the channels or
  // split a sample.
  return byte - byte % frame;
}

void notify(const SoundEvent& ev) {
  Engine& e = engine();
  e.backend->sound(e, ev);
}

// Common path of play and loop. A sound that is already playing is restarted from the new
// position, with no stop recorded. State is updated before the backend is notified, so the event
// carries the aligned positions.
void start(int sound, int startByte, bool loop, int loopStart, int loopEnd) {
  Engine& e = engine();
  SoundState* s = findSound(sound);
  if (!s) return;
  s->playing = true;
  s->looping = loop;
  s->startByte = alignToFrame(*s, startByte);
  s->loopStart = alignToFrame(*s, loopStart);
  s->loopEnd = alignToFrame(*s, loopEnd);
  s->startedAtMs = e.clock->nowMs();
  // The end time comes from the bytes left after the aligned start. It is filled in for loops too,
  // but SoundPlaying ignores it while looping is set.
  s->endsAtMs = s->startedAtMs + s->wave.durationMs(s->wave.pcm.size() - s->startByte);
  e.soundsStarted.push_back(sound);
  SoundEvent ev;
  ev.kind = loop ? SoundEvent::Kind::Loop : SoundEvent::Kind::Play;
  ev.sound = sound;
  ev.startByte = loop ? s->loopStart : s->startByte;
  ev.endByte = s->loopEnd;
  ev.volume = s->volume;
  notify(ev);
}

}  // namespace

// Unlike LoadImage, this refuses a number already in use; the old sound must be deleted first. The
// table entry is made after decoding succeeds, so a failed load leaves the number free.
void LoadSound(const std::string& file, int sound) {
  Engine& e = engine();
  if (!NumberTable<SoundState>::inRange(sound)) {
    recordError(ErrorCode::NumberOutOfRange);
    return;
  }
  if (e.sounds.contains(sound)) {
    recordError(ErrorCode::NumberInUse);
    return;
  }
  std::string why;
  std::optional<media::Wave> wave;
  if (auto bytes = media::readFile(file))
    wave = media::decodeWav(*bytes, &why);
  else
    why = "cannot open the file";
  if (!wave) {
    runtimeError("cannot load sound \"" + file + "\" (" + why + ")");
    return;
  }
  // Cannot be null: the range and the free number were both checked above.
  SoundState* s = e.sounds.create(sound);
  s->file = file;
  s->wave = std::move(*wave);
}

void SetSoundVolume(int sound, int percent) {
  SoundState* s = findSound(sound);
  if (!s) return;
  // The clamped volume is kept in the sound's state, so a later start passes it on again.
  s->volume = std::clamp(percent, 0, 100);
  SoundEvent ev;
  ev.kind = SoundEvent::Kind::Volume;
  ev.sound = sound;
  ev.volume = s->volume;
  notify(ev);
}

void PlaySound(int sound) { PlaySound(sound, 0); }

void PlaySound(int sound, int startByte) { start(sound, startByte, false, 0, 0); }

void LoopSound(int sound) {
  // Uses the plain table lookup because start() reports a missing sound; findSound here would
  // record the error twice.
  const SoundState* s = engine().sounds.find(sound);
  start(sound, 0, true, 0, s ? static_cast<int>(s->wave.pcm.size()) : 0);
}

void LoopSound(int sound, int startByte, int endByte) {
  SoundState* s = findSound(sound);
  if (!s) return;
  if (endByte <= startByte) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  start(sound, startByte, true, startByte, endByte);
}

void StopSound(int sound) {
  Engine& e = engine();
  SoundState* s = findSound(sound);
  // SoundPlaying first brings the flag up to date, so a sound that has already run out is not
  // reported as stopped.
  if (!s || !SoundPlaying(sound)) return;
  s->playing = false;
  e.soundsStopped.push_back(sound);
  SoundEvent ev;
  ev.kind = SoundEvent::Kind::Stop;
  ev.sound = sound;
  notify(ev);
}

// Nothing clears the flag when a sound runs out by itself; that happens here, when somebody asks.
// The query can therefore change state, and code that needs the truth should call it instead of
// reading the playing field.
int SoundPlaying(int sound) {
  Engine& e = engine();
  SoundState* s = findSound(sound);
  if (!s || !s->playing) return 0;
  if (!s->looping && e.clock->nowMs() >= s->endsAtMs) s->playing = false;
  return s->playing ? 1 : 0;
}

void DeleteSound(int sound) {
  Engine& e = engine();
  if (!e.sounds.find(sound)) {
    recordError(ErrorCode::NoSuchSound);
    return;
  }
  SoundEvent ev;
  ev.kind = SoundEvent::Kind::Delete;
  // The event goes out before the entry is erased, so the sound's state still exists while the
  // backend handles it.
  ev.sound = sound;
  notify(ev);
  e.sounds.erase(sound);
}
