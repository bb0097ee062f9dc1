// Resource parameters of systems. Res and ResMut are required: a system
// that names a resource the world lacks is not run and the failure is
// reported. OptRes and OptResMut are empty instead. ResMut marks the
// resource changed on write access, like Mut.
#pragma once

#include "engine/change.h"

#include <cstdint>

namespace engine {

template <class T>
class Res {
public:
    Res() = default;
    Res(const T* v, std::uint64_t added, std::uint64_t changed, std::uint64_t last_run)
        : value_(v), added_(added), changed_(changed), last_run_(last_run) {}
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }
    const T* get() const { return value_; }
    // Since the system holding it last ran.
    bool is_added() const { return value_ && added_ > last_run_; }
    bool is_changed() const { return value_ && changed_ > last_run_; }

protected:
    const T* value_ = nullptr;
    std::uint64_t added_ = 0;
    std::uint64_t changed_ = 0;
    std::uint64_t last_run_ = 0;
};

template <class T>
class OptRes : public Res<T> {
public:
    using Res<T>::Res;
    explicit operator bool() const { return this->value_ != nullptr; }
};

template <class T>
class ResMut : public Mut<T> {
public:
    ResMut() = default;
    ResMut(Mut<T> m, std::uint64_t added, std::uint64_t changed, std::uint64_t last_run)
        : Mut<T>(m), added_(added), changed_(changed), last_run_(last_run) {}
    bool is_added() const { return static_cast<bool>(*this) && added_ > last_run_; }
    bool is_changed() const { return static_cast<bool>(*this) && changed_ > last_run_; }

private:
    std::uint64_t added_ = 0;
    std::uint64_t changed_ = 0;
    std::uint64_t last_run_ = 0;
};

template <class T>
class OptResMut : public ResMut<T> {
public:
    using ResMut<T>::ResMut;
};

// State one system keeps between its runs, default-constructed before the
// first.
template <class T>
class Local {
public:
    explicit Local(T* v) : value_(v) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

private:
    T* value_;
};

}  // namespace engine
