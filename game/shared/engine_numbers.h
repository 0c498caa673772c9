// Engine numbers that several subsystems share.
#pragma once

// Objects.
constexpr int kTerrainObject = 1;     // also terrain 1 and collision entry 1
constexpr int kSkyObject = 2;
constexpr int kPlayerModel = 1000;
constexpr int kRootVines = 1032;
constexpr int kFirstCreature = 501;   // creatures are 500 + their place in spawn order

// Collision groups.
constexpr int kWorldCollisionGroup = 9;  // scenery, NPCs and creatures
constexpr int kTerrainCollisionGroup = 10;

// Images and sprites of the same numbers.
constexpr int kTitleBackground = 5000;
constexpr int kPlayButton = 5001;
constexpr int kPlayButtonLit = 5002;
constexpr int kLoadingPicture = 5003;
constexpr int kFadeSprite = 336;

// Sounds.
constexpr int kForestAmbience = 1;

// The shutdown deletes numbers from 3 up to but not including this one.
constexpr int kShutdownEnd = 6000;
