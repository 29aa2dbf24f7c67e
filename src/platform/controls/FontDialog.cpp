/*
 * Shows a modal font picker. FontDialog's execute builds a FontChooser of name, size, colour and
 * style controls around the last confirmed choice, runs the dialog, and on OK keeps the chooser's
 * reading in chosen_ and emits changed. Each control change calls the chooser's refresh, which
 * reads every control back into one FontDescription and uses it for the colour button's icon and
 * the sample text. The chooser shows sizes in points but stores them in the font as pixels. When a
 * frame look is set, the dialog drops the system frame, paints the skin's frame itself and lets a
 * press on its caption move the window.
 */
#include "controls/FontDialog.h"
#include "skin/SkinSettings.h"

#include "skin/SkinFrame.h"
#include "skin/WindowEffects.h"
#include "skin/WindowMover.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace platform {

namespace {

// Sizes are chosen in points and kept in pixels, as the layout gives them, at 96 dpi.
int pointsFromPixels(int pixels) {
    // Example: 16 pixels are 12 points, and 13 pixels are 9.75, rounded to 10.
    return static_cast<int>(std::lround(pixels * 72.0 / 96.0));
}
int pixelsFromPoints(int points) {
    // Example: 10 points are 13.33 pixels, rounded to 13, so a 13-pixel font comes back at 13
    // pixels after the trip through points.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

int pixelSizeOf(const QFont &font) {
    // A font sized in points reports a pixel size of -1, so its point size is converted instead.
    return font.pixelSize() > 0 ? font.pixelSize() : pixelsFromPoints(font.pointSize());
}

// A label over `control`, which names it for a screen reader.
QLabel *label(const QString &text, QWidget *control) {
    auto *label = new QLabel(text);
    label->setBuddy(control);
    return label;
}

QIcon swatch(const QColor &color) {
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The sixteen basic colours a user picks text colours from.
const QColor kBasicColors[] = {Qt::black,
                               QColor(128, 0, 0),
                               QColor(0, 128, 0),
                               QColor(128, 128, 0),
                               QColor(0, 0, 128),
                               QColor(128, 0, 128),
                               QColor(0, 128, 128),
                               QColor(128, 128, 128),
                               QColor(192, 192, 192),
                               Qt::red,
                               Qt::green,
                               Qt::yellow,
                               Qt::blue,
                               Qt::magenta,
                               Qt::cyan,
                               Qt::white};

// The dialog's controls, alive while it is shown.
class FontChooser : public QWidget {
public:
    // Lays out the controls in a two-column grid, each under its label, and sets each one from
    // `start`. The colour is kept in color_ rather than in a control, because the button only pops
    // up a menu.
    FontChooser(const FontDescription &start, QDialog *dialog)
        : QWidget(dialog)
        , color_(start.color) {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(3);
        name_ = new QFontComboBox;
        name_->setCurrentFont(start.font);
        grid->addWidget(label(QStringLiteral("名称:"), name_), 0, 0, 1, 2);
        grid->addWidget(name_, 1, 0, 1, 2);

        colorButton_ = new QToolButton;
        colorButton_->setPopupMode(QToolButton::InstantPopup);
        colorButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
        colorButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *colors = new QMenu(colorButton_);
        for (const QColor &color : kBasicColors)
            colors->addAction(swatch(color), color.name(), this, [this, color] {
                color_ = color;
                refresh();
            });
        colorButton_->setMenu(colors);
        grid->addWidget(label(QStringLiteral("颜色:"), colorButton_), 2, 0);
        grid->addWidget(colorButton_, 3, 0);
        size_ = new QComboBox;
        size_->setEditable(true);
        // Typed sizes are held to 1 through 999 points. An empty text, or one that is not yet a
        // number, makes choice keep the combo box font's own size.
        size_->setValidator(new QIntValidator(1, 999, size_));
        for (int points : QFontDatabase::standardSizes())
            size_->addItem(QString::number(points));
        // Shown in points: a 16-pixel start font appears as 12.
        size_->setCurrentText(QString::number(pointsFromPixels(pixelSizeOf(start.font))));
        grid->addWidget(label(QStringLiteral("字号:"), size_), 2, 1);
        grid->addWidget(size_, 3, 1);

        grid->addWidget(new QLabel(QStringLiteral("字型:")), 4, 0, 1, 2);
        auto *styles = new QHBoxLayout;
        const auto addStyle = [&](const QString &letter, const QString &name, bool on,
                                  auto setStyle) {
            auto *toggle = new QToolButton;
            toggle->setText(letter);
            // A screen reader reads the style's name, not its letter.
            toggle->setAccessibleName(name);
            toggle->setCheckable(true);
            toggle->setChecked(on);
            QFont look = toggle->font();
            setStyle(look, true);
            toggle->setFont(look);
            styles->addWidget(toggle);
            // choice reads the checked state back, so a toggle only needs to redraw.
            connect(toggle, &QToolButton::toggled, this, [this] { refresh(); });
            return toggle;
        };
        bold_ = addStyle(QStringLiteral("B"), QStringLiteral("粗体"), start.font.bold(),
                         [](QFont &f, bool on) { f.setBold(on); });
        italic_ = addStyle(QStringLiteral("I"), QStringLiteral("斜体"), start.font.italic(),
                           [](QFont &f, bool on) { f.setItalic(on); });
        underline_ = addStyle(QStringLiteral("U"), QStringLiteral("下划线"), start.font.underline(),
                              [](QFont &f, bool on) { f.setUnderline(on); });
        strikeOut_ = addStyle(QStringLiteral("S"), QStringLiteral("删除线"), start.font.strikeOut(),
                              [](QFont &f, bool on) { f.setStrikeOut(on); });
        styles->addStretch();
        grid->addLayout(styles, 5, 0, 1, 2);

        grid->addWidget(new QLabel(QStringLiteral("示例:")), 6, 0, 1, 2);
        sample_ = new QLabel(QStringLiteral("AaBbYyZz"));
        sample_->setObjectName(QStringLiteral("sample"));
        sample_->setAlignment(Qt::AlignCenter);
        sample_->setFrameShape(QFrame::StyledPanel);
        sample_->setMinimumHeight(34);
        grid->addWidget(sample_, 7, 0, 1, 2);

        connect(name_, &QFontComboBox::currentFontChanged, this, [this] { refresh(); });
        connect(size_, &QComboBox::currentTextChanged, this, [this] { refresh(); });
        // Sets the icon and the sample once for the start values, because no signal has fired yet.
        refresh();
    }

    [[nodiscard]] FontDescription choice() const {
        QFont font = name_->currentFont();
        const int points = size_->currentText().toInt();
        // toInt gives 0 for an empty or unreadable text, so the size is set only for a positive
        // number; for example "12" sets 16 pixels.
        if (points > 0)
            font.setPixelSize(pixelsFromPoints(points));
        font.setBold(bold_->isChecked());
        font.setItalic(italic_->isChecked());
        font.setUnderline(underline_->isChecked());
        font.setStrikeOut(strikeOut_->isChecked());
        return {font, color_};
    }

private:
    // Reads everything through choice, so the sample always shows exactly what OK would keep.
    void refresh() {
        const FontDescription now = choice();
        colorButton_->setIcon(swatch(now.color));
        sample_->setFont(now.font);
        QPalette colours = sample_->palette();
        colours.setColor(QPalette::WindowText, now.color);
        sample_->setPalette(colours);
    }

    QColor color_;
    QFontComboBox *name_;
    QToolButton *colorButton_;
    QComboBox *size_;
    QToolButton *bold_, *italic_, *underline_, *strikeOut_;
    QLabel *sample_;
};

} // namespace

FontDialog::FontDialog(QWidget *parent)
    : QDialog(parent) {
    // Drops the title bar's help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void FontDialog::setFrameLook(const FrameLook &look) {
    frameLook_ = look;
    setWindowFlag(Qt::FramelessWindowHint, true);
    // Insets the content by the border on every side, and by the caption as well at the top.
    // execute reads these margins to grow its fixed size, and mousePressEvent treats the top
    // margin as the caption.
    setContentsMargins(look.border, look.border + look.captionHeight, look.border, look.border);
    new FadeIn(this, SkinSettings::kWindowOpacity);
}

void FontDialog::paintEvent(QPaintEvent *event) {
    if (!frameLook_) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Draws the skin frame over the whole window, then fills the client area inside the margins
    // with the window colour.
    SkinFrame::paintFrame(painter, *frameLook_, rect(), windowTitle(), isActiveWindow(), {}, -1);
    painter.fillRect(contentsRect(), palette().window());
}

void FontDialog::mousePressEvent(QMouseEvent *event) {
    // Only a left press above the top margin's edge, on the caption or the top border, drags the
    // window; other presses get the dialog's usual handling.
    if (frameLook_ && event->button() == Qt::LeftButton &&
        event->position().y() < contentsMargins().top())
        WindowMover::moveWithPointer(this, 0);
    else
        QDialog::mousePressEvent(event);
}

bool FontDialog::execute() {
    // The controls are built anew each time, so they always open on chosen_.
    auto *chooser = new FontChooser(chosen_, this);
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(9, 6, 9, 9);
    column->addWidget(chooser);
    column->addStretch();
    column->addLayout(buttons);
    // A widget holds one layout, and a second execute finds the previous run's layout still
    // installed. Deleting it first lets the new one take its place; on the first run there is none
    // to delete.
    delete layout();
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(content);
    // A client area of 260 x 270 inside the skin's frame, if it has one.
    const QMargins frame = contentsMargins();
    // Example: a border of 4 and a caption of 24 give 268 x 302.
    setFixedSize(260 + frame.left() + frame.right(), 270 + frame.top() + frame.bottom());

    const bool confirmed = exec() == QDialog::Accepted;
    // Read before content is deleted: adding the chooser to the column made it a child of content,
    // so it is deleted along with content.
    const FontDescription choice = chooser->choice();
    delete content;
    // Cancel leaves chosen_ unchanged and emits nothing.
    if (confirmed) {
        chosen_ = choice;
        Q_EMIT changed();
    }
    return confirmed;
}

} // namespace platform
