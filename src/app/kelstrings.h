#pragma once

#include <QString>

class kelStrings {
public:
    // The text up to, not including, its first zero character.
    static QString HastaNulo(const QString& texto);
    // The length of the text without leading and trailing spaces.
    static int LongitudRecortada(const QString& texto);
    // The text with every password of a database address in it hidden as "***": the user's
    // password of a URI ("postgresql://ana:secreta@host/db"), and a "password" value in any
    // letter case, of a URI's parameters or of "key=value" words ("host=db password='x y'").
    // Everything that shows or prints a text that may hold an address passes it through here.
    static QString SinContrasenas(const QString& texto);
};
