#pragma once
// A typed event owned by the side that publishes it. Subscriptions are weak: one tied to an
// object ends when that object is destroyed, one held as a `Subscription` ends when the handle
// goes. Publishing to nobody does nothing, and nothing ever needs clearing by hand.
//
//   static inline vl::Event<int> onScore;                      // the publisher
//   onScore.Subscribe(*this, [this](int s) { Show(s); });       // a component
//   vl::Subscription sub = onScore.Subscribe([](int s) {...});  // anyone else
//   onScore.Publish(3);
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace vl {

// Keeps a subscription alive; moving it moves the subscription, destroying it ends it.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> token) : token_(std::move(token)) {}
    Subscription(Subscription&&) = default;
    Subscription& operator=(Subscription&&) = default;
    ~Subscription() { Reset(); }
    void Reset() {
        if (token_) *token_ = false;
        token_.reset();
    }
    bool Active() const { return token_ && *token_; }

  private:
    std::shared_ptr<bool> token_;
};

template <class... Args>
class Event {
  public:
    // Calls `fn` on every publish while `owner` lives.
    void Subscribe(const Object& owner, std::function<void(Args...)> fn) {
        Add(Entry{owner.handle(), true, {}, std::move(fn)});
    }
    // Calls `fn` on every publish while the returned handle lives.
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
        auto token = std::make_shared<bool>(true);
        Add(Entry{{}, false, token, std::move(fn)});
        return Subscription(std::move(token));
    }
    // Ends every subscription `owner` holds on this event.
    void Unsubscribe(const Object& owner) {
        for (Entry& e : entries_)
            if (e.byOwner && e.owner == owner.handle()) e.fn = nullptr;
        Compact();
    }

    // Calls the live subscribers in the order they subscribed. A subscriber added during the
    // publish is first called by the next one; one ended during it is not called again.
    void Publish(Args... args) {
        if (entries_.empty()) return;
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!Live(entries_[i])) continue;
            // A copy: the subscriber may subscribe others, which can move the entries.
            auto fn = entries_[i].fn;
            fn(args...);
        }
        --depth_;
        Compact();
    }

    bool HasSubscribers() const {
        for (const Entry& e : entries_)
            if (Live(e)) return true;
        return false;
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (Live(e)) ++n;
        return n;
    }

  private:
    struct Entry {
        Handle owner;
        bool byOwner = false;
        std::weak_ptr<bool> token;
        std::function<void(Args...)> fn;
    };
    static bool Live(const Entry& e) {
        if (!e.fn) return false;
        if (e.byOwner) {
            const Object* o = ObjectTable::Lookup(e.owner);
            return o && !o->IsDestroyed();
        }
        auto t = e.token.lock();
        return t && *t;
    }
    void Add(Entry e) {
        Compact();
        entries_.push_back(std::move(e));
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    }
    std::vector<Entry> entries_;
    int depth_ = 0;
};

}  // namespace vl
