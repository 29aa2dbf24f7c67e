// What assistive technology sees of the skinned frame: a window named by its title,
// whose caption buttons, drawn by the frame rather than made of widgets, stand in
// the tree before the client as push buttons that a screen reader names and presses.
#pragma once

#include <QAccessibleWidget>

namespace platform {

class SkinFrame;

class SkinFrameAccessible : public QAccessibleWidget {
public:
    explicit SkinFrameAccessible(SkinFrame *frame);

    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    ~SkinFrameAccessible() override;

private:
    QList<QAccessible::Id> buttons_;
};

// Makes every SkinFrame answer assistive technology through a SkinFrameAccessible.
void installSkinFrameAccessibility();

} // namespace platform
