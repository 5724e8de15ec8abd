// What the front end asks of the window side beyond play's services: the effect volume, the music
// system switched off and on, the name-entry dialog, the file manager. Start-up installs the program's; tests a fake.
#pragma once

#include <string>

class IFrontServices {
 public:
  virtual ~IFrontServices() = default;
  // Every sound of the effect table at this volume (hundredths of a decibel), at once.
  virtual void SetSoundVolume(int volume) = 0;
  virtual int IsMusicRunning() = 0;
  // Releases the music system, or starts it again as start-up does.
  virtual void ReleaseMusic() = 0;
  virtual void RestartMusic() = 0;
  // Runs the name-entry dialog on the window thread and returns when it is closed.
  virtual void RunNameDialog() = 0;
  // Shows the file (a game path) in the desktop's file manager; false when nothing could be started.
  virtual bool OpenFileManager(const std::string& path) = 0;
};

void SetFrontServices(IFrontServices* services);
// The installed services; a run that never installed them stops here in debug builds.
IFrontServices& FrontServices();
bool IsFrontServicesInstalled();
