#include "screen/window_stack.hh"

#include <algorithm>
#include <cassert>

namespace wortfix {

const FrameChars& FrameCharsOf(int frame_style)
{
    static constexpr std::array<FrameChars, 14> Styles = {{
        {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
        {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},
        {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},
        {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},
        {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},
        {0xC2, 0xC4, 0xC2, 0xB3, 0xC0, 0xC4, 0xD9},
        {0xCB, 0xCD, 0xCB, 0xBA, 0xC8, 0xCD, 0xBC},
        {0xD2, 0xC4, 0xD2, 0xBA, 0xC8, 0xCD, 0xBC},
        {0xD1, 0xCD, 0xD1, 0xB3, 0xC0, 0xC4, 0xD9},
        {0x20, 0xC4, 0x20, 0x20, 0x20, 0xC4, 0x20},
        {0x20, 0xCD, 0x20, 0x20, 0x20, 0xCD, 0x20},
        {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB},
        {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
        {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    }};
    assert(frame_style >= 0 && frame_style <= 13);
    return Styles[static_cast<std::size_t>(std::clamp(frame_style, 0, 13))];
}

void WindowStack::InitWindows(int limit)
{
    max_windows_ = limit == 0 ? 15 : limit;
    records_.assign(static_cast<std::size_t>(max_windows_) + 1, WindowRecord{});
    save_store_.assign(static_cast<std::size_t>(25 * max_windows_) + 1, std::string{});
}

void WindowStack::OpenWindow(const WindowDescription& window, bool colour_mode)
{
    const int top = window.top;
    const int left = window.left;
    const int height = window.height;
    const int width = window.width;
    const int frame_style = window.frame;
    const int shadow_style = window.shadow;
    const std::uint8_t frame_attribute = window.attribute.For(colour_mode);
    const std::uint8_t interior_attribute = window.interior.value_or(window.attribute).For(colour_mode);
    if (height < 4 || width < 4) return;
    if (open_count_ == max_windows_) {
        console_.Beep();
        return;
    }
    assert(shadow_style >= 0 && shadow_style <= 4);
    const int level = ++open_count_;
    const bool has_shadow = shadow_style >= 1;
    // The saved area is clipped to the screen, so a window near the edge
    // still gives back exactly what it covered.
    const int saved_left = std::max(1, shadow_style == 1 || shadow_style == 3 ? left - 2 : left);
    const int saved_right = std::min(ScreenColumns, left + width - 1 + (shadow_style == 2 || shadow_style == 4 ? 2 : 0));
    const int saved_bottom = std::min(ScreenRows, top + height - 1 + (has_shadow ? 1 : 0));
    WindowRecord& record = records_[static_cast<std::size_t>(level)];
    record.top = static_cast<std::int16_t>(top);
    record.left = static_cast<std::int16_t>(saved_left);
    record.height = static_cast<std::int16_t>(std::max(0, saved_bottom - top + 1));
    record.width = static_cast<std::int16_t>(std::max(0, saved_right - saved_left + 1));
    record.name = window.name;
    if (level == 1) {
        record.first_save_index = 1;
    } else {
        const WindowRecord& below = records_[static_cast<std::size_t>(level - 1)];
        record.first_save_index = static_cast<std::int16_t>(below.first_save_index + below.height);
    }
    for (int row = 0; row < record.height; ++row)
        save_store_.at(static_cast<std::size_t>(record.first_save_index + row)) =
            console_.screen().ReadCells(top + row, record.left, record.width);

    if (window.explode)
        ExplodeBox(top, left, height, width, frame_style, shadow_style, frame_attribute, interior_attribute, window.sound);
    else
        DrawBox(top, left, height, width, frame_style, shadow_style, frame_attribute, interior_attribute);
}

void WindowStack::CloseWindow()
{
    if (open_count_ == 0) return;
    const WindowRecord& record = records_[static_cast<std::size_t>(open_count_)];
    for (int row = 0; row < record.height; ++row)
        console_.screen().WriteCells(record.top + row, record.left,
                                   save_store_[static_cast<std::size_t>(record.first_save_index + row)]);
    --open_count_;
}

void WindowStack::DrawBox(int top, int left, int height, int width, int frame_style, int shadow_style,
                          std::uint8_t frame_attribute, std::uint8_t interior_attribute)
{
    if (height < 3 || width < 3) return;
    const FrameChars& frame = FrameCharsOf(frame_style);
    Screen& screen = console_.screen();
    const int bottom = top + height - 1;
    const int right = left + width - 1;

    const int saved_row = screen.CursorRow();
    const int saved_column = screen.CursorColumn();
    screen.ShowCursor(false);
    screen.SetColourFromAttribute(frame_attribute);
    const auto corner = [&](int row, int column, std::uint8_t character) {
        if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) return;
        screen.Locate(row, column);
        screen.PrintText(std::string(1, static_cast<char>(character)));
    };
    corner(top, left, frame[0]);
    corner(top, right, frame[2]);
    corner(bottom, left, frame[4]);
    corner(bottom, right, frame[6]);
    screen.Locate(saved_row, std::min(saved_column, ScreenColumns));

    screen.FillCells(top, left + 1, 1, width - 2, frame[1], frame_attribute);
    screen.FillCells(top + 1, left + 1, height - 2, width - 2, ' ', interior_attribute);
    screen.FillCells(top + 1, left, height - 2, 1, frame[3], frame_attribute);
    screen.FillCells(top + 1, right, height - 2, 1, frame[3], frame_attribute);
    screen.FillCells(bottom, left + 1, 1, width - 2, frame[5], frame_attribute);

    constexpr std::uint8_t SolidBlack = 0x00;
    constexpr std::uint8_t SeeThrough = 0x08;
    switch (shadow_style) {
    case 1:
        screen.FillCells(top + 1, left - 2, height, 2, ' ', SolidBlack);
        screen.FillCells(bottom + 1, left - 2, 1, width, ' ', SolidBlack);
        break;
    case 2:
        screen.FillCells(top + 1, right + 1, height, 2, ' ', SolidBlack);
        screen.FillCells(bottom + 1, left + 2, 1, width, ' ', SolidBlack);
        break;
    case 3:
        screen.FillAttributes(top + 1, left - 2, height, 2, SeeThrough);
        screen.FillAttributes(bottom + 1, left - 2, 1, width, SeeThrough);
        break;
    case 4:
        screen.FillAttributes(top + 1, right + 1, height, 2, SeeThrough);
        screen.FillAttributes(bottom + 1, left + 2, 1, width, SeeThrough);
        break;
    default:
        break;
    }
}

void WindowStack::ExplodeBox(int top, int left, int height, int width, int frame_style, int shadow_style,
                             std::uint8_t frame_attribute, std::uint8_t interior_attribute, bool sound)
{
    if (height < 4 || width < 4) return;
    if (console_.AnimationsOn()) {
        int row_top = top + height / 2;
        int row_end = top + height - height / 2;
        int column_left = left + width / 2;
        int column_end = left + width - width / 2;
        const int step = std::min(width / height + 1, 4);
        do {
            if (row_top > top) --row_top;
            if (row_end < top + height) ++row_end;
            if (column_left > left) column_left = std::max(column_left - step, left);
            if (column_end < left + width) column_end = std::min(column_end + step, left + width);
            DrawBox(row_top, column_left, row_end - row_top, column_end - column_left, frame_style, 0,
                    frame_attribute, interior_attribute);
            if (sound) console_.Tone(280.0 * row_end, 0.3);
            console_.AnimationPause();
        } while (!(row_top == top && row_end == top + height && column_left == left && column_end == left + width));
    }
    DrawBox(top, left, height, width, frame_style, shadow_style, frame_attribute, interior_attribute);
}

}  // namespace wortfix
