#pragma once
// Named components with a Tag and an owner that frees what it owns, the last
// added first. Forms walk their owned components and child controls by these
// lists (the language file's sections are component names).
#include <string>
#include <string_view>
#include <vector>

#include "ui/UiTypes.h"

namespace kv::ui {

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::wstring& Name() const { return name_; }
    // Names are unique (ignoring case) among the components of one owner;
    // a clash throws. An empty name is always allowed.
    void SetName(std::wstring name);
    // base, or base_1, base_2... when the owner already holds a component
    // named base (a second instance of a form is named so).
    void SetUniqueName(std::wstring_view base);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    TComponent* FindComponent(std::wstring_view name) const;
    // The owned component of that name and kind; throws when there is none.
    template <typename T>
    T& Get(std::wstring_view name) const {
        T* found = dynamic_cast<T*>(FindComponent(name));
        if (!found) MissingComponent(name);
        return *found;
    }

    // Runs the destroy notifications (BeforeDestruction), then deletes. An
    // owner frees its components this way; free components with it rather
    // than delete (a form frees itself from its handlers with Release).
    void Free();
    bool Destroying() const { return destroying_; }

protected:
    // Runs once, before the first destructor: the place for destroy events,
    // while the whole object still exists.
    virtual void BeforeDestruction() {}
    void DestroyComponents();

private:
    [[noreturn]] void MissingComponent(std::wstring_view name) const;
    void Insert(TComponent* c);
    void Remove(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::wstring name_;
    int tag_ = 0;
    bool destroying_ = false;
};

} // namespace kv::ui
