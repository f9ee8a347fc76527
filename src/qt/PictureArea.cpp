// No stretching or centring: QLabel would centre the picture vertically.
#include "PictureArea.h"

#include <QPainter>

PictureArea::PictureArea(QWidget *parent) : QWidget(parent) {}

void PictureArea::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureArea::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
