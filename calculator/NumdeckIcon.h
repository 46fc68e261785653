#pragma once

#include <QIcon>
#include <QPixmap>

// Numdeck's picture, painted at run time: a small calculator.
QPixmap NumdeckPicture(int size);
QIcon NumdeckIcon();
