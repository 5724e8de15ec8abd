// The option screen: the user's options edited in place, applied as they change where they can be
// heard or seen, and written to the option file when the screen is left.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/front_scene.h"

class cOptionData;

class cOptionScene : public cFrontScene {
 public:
  cOptionScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  // The x at which item id's value is drawn: past its caption, at least 224.
  int ValueX(int id) const;
  // The value of item id as the screen shows it.
  std::string ValueText(int id) const;
  // Releases the music system at level 0 and starts it again above 0; the next scene's music is
  // then requested anew.
  void ApplyMusicSwitch() const;

  int m_nItemCount = 0;
  int m_nItemId[10] = {};
  int m_nItem = 0;
  int m_nSavedValue = 0;
  std::int32_t* m_lpValue = nullptr;
  int m_nMin = 0;
  int m_nMax = 0;

 protected:
  void DrawMenuSurface() override { DrawScreen(); }

 private:
  void BuildScreen();
  void DrawScreen();
  void Draw();
  void Edit();
  void ChooseItem();
  void ChangeValue();
  void ApplyValue();
};

// Every sound of the effect table at the user's effect level.
void ApplySoundLevel(const cOptionData& options);
