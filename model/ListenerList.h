#pragma once

#include <juce_core/juce_core.h>

namespace Utilities
{
/** Registration of observers that the list does not own. */
template <typename ListenerType>
class IListenerList
{
public:
    virtual ~IListenerList() = default;

    /** Appends the listener unless it is already in the list. */
    virtual void add (ListenerType* listener) = 0;

    /** Takes every entry equal to the listener out of the list. */
    virtual void remove (ListenerType* listener) = 0;
};

/** A listener list with its own recursive lock, held for adding, removing and
    each whole notification pass. Listeners are called from the last
    registered to the first; a listener may call back into the notifier on the
    same thread.
*/
template <typename ListenerType>
class ListenerList final : public IListenerList<ListenerType>
{
public:
    void add (ListenerType* listener) override
    {
        const juce::ScopedLock sl (listeners.getLock());
        listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener) override
    {
        const juce::ScopedLock sl (listeners.getLock());
        listeners.removeAllInstancesOf (listener);
    }

    /** Calls the function for every listener, last registered first. The
        count is read once at the start. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        const juce::ScopedLock sl (listeners.getLock());

        // A listener that removed others during the pass must not make us
        // read past the end, so the index is checked on every step.
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                callback (*listeners.getUnchecked (i));
    }

    int size() const
    {
        const juce::ScopedLock sl (listeners.getLock());
        return listeners.size();
    }

private:
    juce::Array<ListenerType*, juce::CriticalSection> listeners;
};
} // namespace Utilities
