/// The key rules of the copies window's boxes, as validators: what a rule drops is dropped
/// alike from typed, pasted and set-in-code text, so a box never holds what could not be
/// typed into it.
#pragma once

#include <QString>
#include <QValidator>

namespace q9::copies::ui {

/// The longest accession number a copy row (and the reception) holds.
inline constexpr int LargoNumAdqui = 20;

/// Accession numbers, as the reception takes them: capitals, digits, "-", "." and "/" pass,
/// small letters become capitals, control characters and the space pass unchanged; anything
/// else is dropped with a beep.
class ReglaAdquisicion final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicion) const override;
};

/// Digits only; anything else is dropped without a beep.
class ReglaDigitos final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicion) const override;
};

/// The number a digits box holds, as its text: leading zeros dropped, "0" when empty.
QString TextoComoNumero(const QString &texto);

}  // namespace q9::copies::ui
