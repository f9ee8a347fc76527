// The picture area: a picture at its natural size from the top-left corner, cut off at the
// edges, and the window's white wherever it doesn't reach.
#pragma once

#include <QImage>
#include <QWidget>

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget *parent = nullptr);

    // Shown at the next repaint, not at once.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
