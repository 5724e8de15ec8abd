// The front end's services as the program serves them: the effect table's volumes set from the game
// thread (the sound layer serves any thread), the music system and the name dialog on the window thread.
#pragma once

#include "frontend/front_services.h"

class cWindowFrontServices : public IFrontServices {
 public:
  void SetSoundVolume(int volume) override;
  int IsMusicRunning() override;
  void ReleaseMusic() override;
  void RestartMusic() override;
  void RunNameDialog() override;
  bool OpenFileManager(const std::string& path) override;

  // A run without a display starts no other program.
  bool m_bHeadless = false;
};
