// Messages between systems, kept for two frames. Every message gets a
// sequence number; each reader keeps the number of the next message it
// wants, so two readers each see every message once, in write order, and a
// reader that stops early picks up there next time. Messages are dropped
// when their frame's buffer turns for the second time, read or not.
#pragma once

#include "engine/world.h"

#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class Messages {
public:
    void write(T m) { current_.push_back(std::move(m)); }

    // End of frame: the older buffer goes, the current one becomes older.
    void turn() {
        older_start_ += older_.size();
        older_ = std::move(current_);
        current_.clear();
    }

    std::uint64_t oldest() const { return older_start_; }
    std::uint64_t next_sequence() const { return older_start_ + older_.size() + current_.size(); }
    // The message with sequence number n, which must lie in [oldest, next).
    const T& at(std::uint64_t n) const {
        std::uint64_t k = n - older_start_;
        return k < older_.size() ? older_[k] : current_[k - older_.size()];
    }
    std::size_t size() const { return older_.size() + current_.size(); }

private:
    std::vector<T> older_;
    std::vector<T> current_;
    std::uint64_t older_start_ = 0;
};

template <class T>
class MessageReader {
public:
    MessageReader(const Messages<T>* messages, std::uint64_t* cursor) : messages_(messages), cursor_(cursor) {
        if (messages_ && *cursor_ < messages_->oldest()) *cursor_ = messages_->oldest();
    }

    // The next unread message, or null; reading it moves the cursor past it.
    const T* next() {
        if (!messages_ || *cursor_ >= messages_->next_sequence()) return nullptr;
        return &messages_->at((*cursor_)++);
    }
    std::size_t unread() const { return messages_ ? messages_->next_sequence() - *cursor_ : 0; }
    // Marks everything read.
    void clear() {
        if (messages_) *cursor_ = messages_->next_sequence();
    }

    // for (const T& m : reader.read()): each message counts as read once it
    // is reached, so leaving the loop early keeps the rest for next time.
    class iterator {
    public:
        iterator(MessageReader* r, bool end) : r_(r), end_(end) { load(); }
        const T& operator*() const { return *m_; }
        iterator& operator++() {
            load();
            return *this;
        }
        bool operator!=(const iterator& o) const { return (m_ == nullptr) != (o.m_ == nullptr); }

    private:
        void load() { m_ = end_ ? nullptr : r_->next(); }
        MessageReader* r_;
        bool end_;
        const T* m_ = nullptr;
    };
    struct Range {
        MessageReader* r;
        iterator begin() { return iterator(r, false); }
        iterator end() { return iterator(r, true); }
    };
    Range read() { return Range{this}; }

private:
    const Messages<T>* messages_;
    std::uint64_t* cursor_;
};

template <class T>
class MessageWriter {
public:
    explicit MessageWriter(Messages<T>* messages) : messages_(messages) {}
    void write(T m) { messages_->write(std::move(m)); }

private:
    Messages<T>* messages_;
};

// Throws MissingResource when the message type was never registered.
template <class T>
void World::write_message(T message) {
    resource_mut<Messages<T>>()->write(std::move(message));
}

}  // namespace engine
