#pragma once
// CWindowAdapter: the one QWidget that stands for a CWindowObject's window.
//
// Owned by Qt's parent chain (or by its object when top-level); it forwards every event to its
// object and tells the object when it goes away.

#include <QWidget>

namespace torvan {

class CWindowObject;

class CWindowAdapter : public QWidget {
public:
    CWindowAdapter(CWindowObject* owner, QWidget* parent);
    ~CWindowAdapter() override;
    void Detach() { owner_ = nullptr; }
    CWindowObject* Owner() const { return owner_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    CWindowObject* owner_;
};

} // namespace torvan
