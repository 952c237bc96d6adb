// Arbitrary bytes in arbitrary chunks with arbitrary pauses through the key
// decoder: it must never crash, and every event it gives must be a key the
// program knows or a mouse report with a position on the terminal.
//
// The input is a series of chunks, each a control byte and up to 15 bytes:
// the control byte's low four bits give the chunk's length, bit 4 lets a
// pending sequence time out before the chunk, bit 5 after it.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "screen/key_code.hh"
#include "screen/platform/key_decoder.hh"

namespace {

using namespace wortfix;

void Require(bool condition)
{
    if (!condition) std::abort();
}

// One character other than zero, or zero and the scan code of a key of the
// keyboard: cursor keys, Home, End, Page Up/Down, Ins, Del, F1-F10, Shift+Tab.
bool KnownKey(const KeyCode& key)
{
    if (key.size() == 1) return key[0] != '\0';
    if (!IsExtended(key)) return false;
    const KeyCode known[] = {Keys::Up,     Keys::Down,     Keys::Left,   Keys::Right,  Keys::Home,
                             Keys::End,    Keys::PageUp,   Keys::PageDown, Keys::Insert, Keys::Delete,
                             ExtendedKey(15)};
    for (const KeyCode& candidate : known)
        if (key == candidate) return true;
    for (int f = 1; f <= 10; ++f)
        if (key == Keys::F(f)) return true;
    return false;
}

void Check(const std::vector<InputEvent>& events)
{
    for (const InputEvent& event : events) {
        if (const auto* key = std::get_if<KeyEvent>(&event)) {
            Require(KnownKey(key->key));
        } else {
            const auto& mouse = std::get<MouseEvent>(event);
            Require(mouse.buttons >= 0 && mouse.buttons <= 7);
            Require(mouse.row >= 1 && mouse.column >= 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t control = data[i++];
        const std::size_t length = control & 0x0F;
        if (control & 0x10) decoder.Timeout(events);
        const std::size_t available = length < size - i ? length : size - i;
        decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), available), events);
        i += available;
        if (control & 0x20) {
            decoder.Timeout(events);
            Require(!decoder.Pending());
        }
        Check(events);
        events.clear();
    }
    decoder.Timeout(events);
    Require(!decoder.Pending());
    Check(events);
    return 0;
}
