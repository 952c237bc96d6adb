// The program's 80x25 picture inside a larger terminal, addressed like the
// program's own screen, so that the screen conditions of wortfix_session.hh
// work on a centred picture too.
#pragma once

#include "tests/e2e/pty_session.hh"

namespace wortfix::e2e {

class PictureView : public ScreenView {
public:
    // The picture centred as the program centres it in a terminal of the
    // whole view's size.
    explicit PictureView(const ScreenView& whole)
        : whole_(whole), top_((whole.Rows() - 25) / 2), left_((whole.Columns() - 80) / 2)
    {
    }
    int Rows() const override { return 25; }
    int Columns() const override { return 80; }
    ScreenCell CellAt(int row, int column) const override { return whole_.CellAt(row + top_, column + left_); }
    // The terminal cell of the picture's row 1, column 1.
    int Top() const { return top_ + 1; }
    int Left() const { return left_ + 1; }

private:
    const ScreenView& whole_;
    int top_;
    int left_;
};

}  // namespace wortfix::e2e
