#pragma once

// The per-frame world script: first-frame loading, the timed village steps,
// triggers and per-frame duties. GameMain owns one.
class WorldScript {
 public:
  int UpdateWorld(int areaCode);
};
