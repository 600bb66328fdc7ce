#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

class GuardedPointerBase;

// Base of the delegate and sink interfaces. Views hold their delegate without owning it;
// when the delegate object goes away every GuardedPointer aimed at it becomes null, so a
// late callback finds nobody instead of a dangling object. Header-only on purpose: the
// network layer holds progress sinks without linking the widgets.
class Guarded
{
public:
    Guarded() = default;
    Guarded(const Guarded &) {}            // a copy is a new object: nobody watches it yet
    Guarded &operator=(const Guarded &) { return *this; }
    virtual ~Guarded();

private:
    friend class GuardedPointerBase;
    std::vector<GuardedPointerBase *> m_watchers;
};

class GuardedPointerBase
{
protected:
    GuardedPointerBase() = default;
    ~GuardedPointerBase() { attach(nullptr); }

    // Registration is locked: a holder may be made or dropped on a worker thread even though
    // the callbacks themselves run on the main thread.
    static std::mutex &lock()
    {
        static std::mutex mutex;
        return mutex;
    }

    void attach(Guarded *target)
    {
        std::lock_guard guard(lock());
        if (m_target == target)
            return;
        if (m_target) {
            auto &list = m_target->m_watchers;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        m_target = target;
        if (m_target)
            m_target->m_watchers.push_back(this);
    }

    Guarded *target() const
    {
        std::lock_guard guard(lock());
        return m_target;
    }

private:
    friend class Guarded;
    Guarded *m_target = nullptr;
};

inline Guarded::~Guarded()
{
    std::lock_guard guard(GuardedPointerBase::lock());
    for (GuardedPointerBase *watcher : m_watchers)
        watcher->m_target = nullptr;
}

// A non-owning pointer to a Guarded interface that reads null once the object is destroyed.
template <typename T>
class GuardedPointer : private GuardedPointerBase
{
public:
    GuardedPointer() = default;
    GuardedPointer(T *object) { reset(object); } // NOLINT: used like a plain pointer
    GuardedPointer(const GuardedPointer &other) : GuardedPointerBase() { reset(other.get()); }
    GuardedPointer &operator=(const GuardedPointer &other)
    {
        reset(other.get());
        return *this;
    }
    GuardedPointer &operator=(T *object)
    {
        reset(object);
        return *this;
    }

    void reset(T *object = nullptr)
    {
        m_object = object;
        attach(object);
    }
    T *get() const { return target() ? m_object : nullptr; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_object = nullptr; // the interface pointer as handed in (T may sit at an offset in its object)
};

} // namespace platform
