#pragma once
// Class-wide hover state of one button class: the instance count that owns
// the shared hover timer, and the one button that timer watches. A button
// that goes away is forgotten at once, so no tick ever reaches a dead button.
namespace kv::ui {

template <class Button>
class HoverTracker {
public:
    // True for the first instance: create the class's timer now.
    bool AddInstance() { return ++instances_ == 1; }

    struct Removal {
        bool stopTimer;   // the button was the one under watch
        bool freeTimer;   // it was the last instance
    };
    Removal RemoveInstance(const Button* b) {
        bool watched = Forget(b);
        if (instances_ > 0) --instances_;
        return {watched, instances_ == 0};
    }

    Button* Current() const { return current_; }
    // Makes b the watched button; returns the one watched before.
    Button* Watch(Button* b) {
        Button* previous = current_;
        current_ = b;
        return previous;
    }
    // Clears the watch when it is b; true when it was (stop the timer).
    bool Forget(const Button* b) {
        if (!b || current_ != b) return false;
        current_ = nullptr;
        return true;
    }
    int Instances() const { return instances_; }

private:
    int instances_ = 0;
    Button* current_ = nullptr;
};

} // namespace kv::ui
