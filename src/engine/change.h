// Write access that records change ticks. Reaching the value for writing
// marks it changed, even when the new value equals the old; set_if_changed
// writes and marks only when the value really differs, so that readers that
// react to changes are not woken for nothing.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

template <class T>
class Mut {
public:
    Mut() = default;
    Mut(T* value, std::uint64_t* changed, std::uint64_t tick) : value_(value), changed_(changed), tick_(tick) {}

    explicit operator bool() const { return value_ != nullptr; }

    T& get() {
        *changed_ = tick_;
        return *value_;
    }
    T* operator->() { return &get(); }
    T& operator*() { return get(); }

    // Reads without marking.
    const T& read() const { return *value_; }

    // Writes and marks only when v differs from the current value; returns
    // whether it wrote.
    bool set_if_changed(T v) {
        if (*value_ == v) return false;
        *value_ = std::move(v);
        *changed_ = tick_;
        return true;
    }

    // Marks without writing, for changes made through read().
    void mark() { *changed_ = tick_; }

private:
    T* value_ = nullptr;
    std::uint64_t* changed_ = nullptr;
    std::uint64_t tick_ = 0;
};

}  // namespace engine
