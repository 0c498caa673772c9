// Numbers the game chooses: missing numbers do nothing and read 0, creating
// into a used number does nothing, and the error code records what happened.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"

namespace {

// The helpers work on the same global engine the game calls change, so a test clears the code just
// before the call it wants to check; otherwise a code left by an earlier call could satisfy the
// check.
class Numbers : public ::testing::Test {
 protected:
  void SetUp() override { rt::startEngine(); }
  rt::ErrorCode lastError() { return rt::engine().lastError; }
  void clearError() { rt::engine().lastError = rt::ErrorCode::None; }
};

TEST_F(Numbers, ReadsOfMissingNumbersGiveZeroAndRecordACode) {
  struct Read {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Reads that do not
    // give a float are cast, so one table can hold them all.
    float (*read)();
    rt::ErrorCode code;
  };
  const Read reads[] = {
      {"ObjectPositionX", [] { return ObjectPositionX(77); }, rt::ErrorCode::NoSuchObject},
      {"ObjectPositionY", [] { return ObjectPositionY(77); }, rt::ErrorCode::NoSuchObject},
      {"ObjectPositionZ", [] { return ObjectPositionZ(77); }, rt::ErrorCode::NoSuchObject},
      {"ObjectAngleY", [] { return ObjectAngleY(77); }, rt::ErrorCode::NoSuchObject},
      {"ObjectFrame", [] { return ObjectFrame(77); }, rt::ErrorCode::NoSuchObject},
      {"ObjectScreenX", [] { return float(ObjectScreenX(77)); }, rt::ErrorCode::NoSuchObject},
      {"ObjectInScreen", [] { return float(ObjectInScreen(77)); }, rt::ErrorCode::NoSuchObject},
      {"SpriteX", [] { return float(SpriteX(9)); }, rt::ErrorCode::NoSuchSprite},
      {"SpriteVisible", [] { return float(SpriteVisible(9)); }, rt::ErrorCode::NoSuchSprite},
      {"SoundPlaying", [] { return float(SoundPlaying(4)); }, rt::ErrorCode::NoSuchSound},
  };
  for (const Read& r : reads) {
    // Seven rows in a row expect NoSuchObject, so without this reset a read that records nothing
    // would pass on the code left by the row before it.
    clearError();
    EXPECT_EQ(r.read(), 0.0f) << r.what;
    EXPECT_EQ(lastError(), r.code) << r.what;
  }
  EXPECT_EQ(ObjectExist(77), 0);
  // A negative key code and a very large one both read 0; only the value is checked here, not the
  // error code.
  EXPECT_EQ(KeyState(-3), 0);
  EXPECT_EQ(KeyState(4000), 0);
}

TEST_F(Numbers, OperationsOnMissingNumbersDoNothing) {
  // Everything the game does on purpose to numbers that hold nothing.
  PositionObject(1000, 1, 2, 3);
  RotateObject(1000, 1, 2, 3);
  HideObject(1032);
  ShowObject(4);
  DeleteObject(3);
  TextureObject(5, 5);
  LoopObject(5, 1, 3);
  PlayObject(5, 1, 3);
  GlueObjectToLimb(1010, 1000, 2);
  HideSprite(300);
  DeleteSprite(301);
  PasteSprite(302, 1, 1);
  PlaySound(40);
  StopSound(40);
  LoopSound(40, 0, 100);
  DeleteSound(40);
  SetSoundVolume(19, 100);
  ShowLight(7);
  // Counting entries catches a call that quietly creates the number it was given. Lights are not
  // counted, as light 0 exists from the start.
  const rt::Engine& e = rt::engine();
  EXPECT_EQ(e.objects.count(), 0);
  EXPECT_EQ(e.sprites.count(), 0);
  EXPECT_EQ(e.sounds.count(), 0);
  // An entry left here by PasteSprite(302) would be a paste of a sprite that does not exist.
  EXPECT_TRUE(e.pasteQueue.empty());
  EXPECT_TRUE(e.reported.empty()) << "missing numbers are not Runtime Errors";
}

TEST_F(Numbers, CreatingIntoAUsedNumberDoesNothing) {
  MakeObjectBox(10, 2, 4, 6);
  PositionObject(10, 5, 6, 7);
  clearError();
  MakeObjectCube(10, 1);
  EXPECT_EQ(lastError(), rt::ErrorCode::NumberInUse);
  // Source and target are the same used number. A clone starts at the origin, so if this call
  // replaced the object, the x of 5 would read 0 below.
  CloneObject(10, 10);
  EXPECT_EQ(ObjectPositionX(10), 5);
  // The box is 4 high and centred, so its top is at 2; a centred cube of side 1 would give 0.5.
  EXPECT_EQ(rt::engine().objects.find(10)->model->boundsMax.y, 2) << "still the first box";

  MakeLight(1);
  clearError();
  MakeLight(1);
  EXPECT_EQ(lastError(), rt::ErrorCode::NumberInUse);
  clearError();
  MakeLight(0);  // light 0 exists from start-up
  EXPECT_EQ(lastError(), rt::ErrorCode::NumberInUse);
  // No clearError is needed first: the expected code differs from the NumberInUse left by the call
  // before, so a match can only come from this call.
  MakeLight(-1);
  EXPECT_EQ(lastError(), rt::ErrorCode::NumberOutOfRange);
}

TEST_F(Numbers, NewObjectsAndClones) {
  MakeObjectBox(10, 1, 1, 1);
  // Each axis gets a different value here and in the scale, so a copy that swaps axes fails.
  RotateObject(10, 10, 20, 30);
  ScaleObject(10, 50, 60, 70);
  // The source is moved here and hidden below before it is cloned, which lets the checks tell a
  // reset value from a copied one.
  PositionObject(10, 1, 2, 3);
  SetObjectSpeed(10, 40);
  LoopObject(10, 5, 9);
  HideObject(10);
  CloneObject(11, 10);
  const rt::Object* c = rt::engine().objects.find(11);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->visible) << "a clone of a hidden source is visible";
  EXPECT_EQ(c->position, glm::vec3(0)) << "a clone starts at the origin";
  EXPECT_EQ(c->angles, glm::vec3(10, 20, 30));
  EXPECT_EQ(c->scale, glm::vec3(50, 60, 70));
  EXPECT_EQ(c->anim.first, 5);
  EXPECT_EQ(c->anim.speed, 40);
  // This compares the model handles, not their contents, so changing a model in place would reach
  // both objects.
  EXPECT_EQ(c->model, rt::engine().objects.find(10)->model) << "clones share the model data";
  CloneObject(12, 99);
  EXPECT_EQ(ObjectExist(12), 0) << "a missing source makes nothing";
}

TEST_F(Numbers, ModelLoadFailureIsARuntimeErrorAndLeavesTheNumberEmpty) {
  std::vector<std::string> shown;
  // The handler holds a reference to the local list, so it must not be called once this test has
  // returned.
  rt::setErrorHandler([&](rt::ErrorKind kind, const std::string& m) {
    EXPECT_EQ(kind, rt::ErrorKind::Runtime);
    shown.push_back(m);
  });
  LoadObject("Assets//no such model.x", 20);
  LoadImage("Assets//no such picture.bmp", 20);
  LoadSound("Assets//sounds//no such sound.wav", 20);
  EXPECT_EQ(ObjectExist(20), 0);
  EXPECT_FALSE(rt::engine().images.contains(20));
  EXPECT_FALSE(rt::engine().sounds.contains(20));
  // Fatal on purpose: the lines below index three messages, one per failed load and in call order.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].find("Assets//no such model.x"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("no such picture.bmp"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("no such sound.wav"), std::string::npos) << shown[2];
}

}  // namespace
