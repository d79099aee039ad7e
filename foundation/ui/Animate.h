#pragma once
// The animation control playing one of the shell's clips (or a clip file).
// A clip that cannot be opened hides the control instead of failing: the
// shell of some systems carries no clips at all.
#include <string>

#include "ui/WinControl.h"

namespace kv::ui {

enum TCommonAVI { aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
                  aviRecycleFile, aviEmptyRecycle, aviDeleteFile };

class TAnimate : public TWinControl {
public:
    explicit TAnimate(TComponent* owner);

    TCommonAVI CommonAVI() const { return common_; }
    void SetCommonAVI(TCommonAVI avi);
    void SetFileName(std::wstring path);
    bool Active() const { return active_; }
    void SetActive(bool active);
    // Frames count from 1; StopFrame 0 plays to the end.
    void SetStartFrame(int frame) { startFrame_ = frame; Replay(); }
    void SetStopFrame(int frame) { stopFrame_ = frame; Replay(); }
    void SetRepetitions(int count) { repetitions_ = count; Replay(); }   // 0: forever
    // Whether the clip could be opened (false hides the control).
    bool Opened() const { return opened_; }

    void SetVisible(bool visible) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    void Open();
    void Replay();
    void ApplyVisibility();

    TCommonAVI common_ = aviNone;
    std::wstring fileName_;
    bool active_ = false;
    bool opened_ = true;
    bool wantVisible_ = true;
    int startFrame_ = 1, stopFrame_ = 0, repetitions_ = 0;
};

} // namespace kv::ui
