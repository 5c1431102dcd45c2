#pragma once
// Icons the program draws itself (no image files to ship): a picture drawn on a square canvas of
// aCanvas units, made at one and at two times that size.
#include <QIcon>

#include <functional>

class QPainter;

QIcon PaintedIcon(int aCanvas, const std::function<void(QPainter&)>& aDraw);
