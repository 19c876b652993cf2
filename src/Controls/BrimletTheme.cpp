#include "BrimletTheme.h"

#include "BrimletFonts.h"

QFont BrimletTheme::font(int size, QFont::Weight weight)
{
    QFont made(BrimletFonts::interfaceFamily());
    made.setPixelSize(size);
    made.setWeight(weight);
    return made;
}
