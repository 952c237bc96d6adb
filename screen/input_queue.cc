/*
 * Pump alone takes events from the console: keys queue in arrival order, while a mouse report
 * replaces the one before.
 */
#include "screen/input_queue.hh"

#include <type_traits>

namespace wortfix {

bool InputQueue::Pump(std::chrono::milliseconds wait)
{
    auto event = console_.ReadEvent(wait);
    if (!event) return false;
    std::visit(
        [this](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, KeyEvent>) {
                keys_.push_back(std::move(e.key));
            } else {
                // Compares with the old state, so it must precede the assignment below: buttons 1
                // to 3 leaves bit 2, a press; 3 to 1 leaves 0, a release.
                if (e.buttons & ~mouse_.buttons) ++mouse_presses_;
                mouse_ = e;
                mouse_seen_ = true;
            }
        },
        *event);
    return true;
}

KeyCode InputQueue::PopKey()
{
    if (keys_.empty()) return {};
    KeyCode key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

KeyCode InputQueue::PollKey()
{
    if (keys_.empty()) Pump(std::chrono::milliseconds{0});
    return PopKey();
}

KeyCode InputQueue::WaitKey()
{
    while (keys_.empty()) Pump(IdleWait);
    return PopKey();
}

}  // namespace wortfix
