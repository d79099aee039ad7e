#pragma once
// The animation control playing one of the shell's clips (or a clip file).
// The clip is always tried first. Where the shell's clip cannot be opened or
// played (some shells carry none, or a short stand-in), the copy and delete
// clips are replaced by the program's own frames, drawn in its art and
// built into it; any other clip that fails hides the control.
#include <cstddef>
#include <string>

#include "ui/Graphics.h"
#include "ui/WinControl.h"

namespace kv::ui {

// The number of frames an AVI clip's main header gives; 0 when the bytes are
// not such a clip.
int AviTotalFrames(const void* data, size_t size);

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
    // Whether something can be shown: the clip or the own frames (false
    // hides the control).
    bool Opened() const { return opened_; }
    // Whether the program's own frames stand in for the clip, and the one shown.
    bool PlaysOwnFrames() const { return ownFrames_; }
    int OwnFrame() const { return frame_; }

    void SetVisible(bool visible) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    void Open();
    void Replay();
    void ApplyVisibility();
    // Switches to the own frames of the clip; false when it has none.
    bool UseOwnFrames();
    void PaintOwnFrame(HDC dc);
    void NextOwnFrame();

    TCommonAVI common_ = aviNone;
    std::wstring fileName_;
    bool active_ = false;
    bool opened_ = true;
    bool wantVisible_ = true;
    int startFrame_ = 1, stopFrame_ = 0, repetitions_ = 0;
    bool ownFrames_ = false;
    TBitmap frames_;          // the strip: equal frames side by side
    int frame_ = 0, loops_ = 0;
    int clipFrames_ = 0;   // frames of the shell's clip; 0: unknown
};

} // namespace kv::ui
