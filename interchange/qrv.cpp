#include "interchange/qrv.h"

#include <QIODevice>

namespace q9::interchange {

bool generaQRV(const records::DatosFicha &, qint32, QIODevice &, QString &error, qint32 *)
{
    error = QStringLiteral("sin construir");
    return false;
}
bool SacaQRV(const QString &, const records::Arreglo2D &, QString &, QString &) { return false; }
QString ListaEjemplaresQRV(const records::DatosFicha &) { return {}; }
QString AcentosWin(const QString &texto) { return texto; }
qint32 CuentaRegistrosQRV(const QString &) { return 0; }
qint32 CuentaRegistrosQRV(QIODevice &, const std::function<void(qint32)> &) { return 0; }
bool VerificaVersionQRV(const QString &cabeza) { return cabeza.startsWith(QStringLiteral("VVV}9.")); }
QDateTime FechaCapturaQRV(const QString &) { return {}; }
QString TextoFechaCapturaQRV(const QDateTime &f) { return f.toString(QStringLiteral("yyyyMMdd hh:mm:ss")); }
QString CadenaMARCdeQRV(const RegistroQRV &, bool) { return {}; }

struct LectorQRV::Impl {
    RegistroQRV registro;
};
LectorQRV::LectorQRV(QIODevice &, bool) : d(std::make_unique<Impl>()) {}
LectorQRV::~LectorQRV() = default;
LectorQRV::Evento LectorQRV::Siguiente() { return Evento::Fin; }
bool LectorQRV::Saltar(qint32) { return false; }
const RegistroQRV &LectorQRV::registro() const { return d->registro; }
qint32 LectorQRV::terminados() const { return 0; }
qint64 LectorQRV::lineas() const { return 0; }
QString LectorQRV::error() const { return {}; }

}  // namespace q9::interchange
