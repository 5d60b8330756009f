// SPDX-License-Identifier: GPL-3.0-or-later
// The width of a message box as the layer builds it, against its caption.
#include <QMessageBox>

#include "msgbox_fit.h"
#include "plat/testing.h"

namespace plat {

bool MessageBoxHoldsItsCaption(const std::string& text, const std::string& caption) {
    const QString title = QString::fromLatin1(caption.c_str());
    MessageBoxRequest r;
    r.text = text;
    r.caption = caption;
    r.icon = Icon::Exclamation;
    QMessageBox box;
    qt::PrepareMessageBox(&box, r);
    box.show();  // the box settles its size when shown
    const int width = box.width();
    box.hide();
    return width >= qt::CaptionWidth(title);
}

}  // namespace plat
