/// The Z39.50 server list: the stored value (key SERVERZ_IP_PORT), its entries, the checks of
/// a server's fields and the values that saving, modifying and deleting write.
#pragma once

#include <QString>
#include <QStringList>

namespace q9::interchange {

/// Follows every entry of the stored value: number sign, backslash, number sign.
inline const QString SeparadorServidoresZ = QStringLiteral("#\\#");

/// A run-time failure of a rule, with the number and description its error box shows.
struct FalloZ3950 {
    long numero = 0;
    QString descripcion;
    explicit operator bool() const { return numero != 0; }
};

/// One entry: host ":" port "/" base, two blanks, "<" description ">" records per page.
QString CrearCadenaFn(const QString &host, const QString &puerto, const QString &base, const QString &registros,
                      const QString &descripcion);
/// Field 1 host, 2 port, 3 base, 4 records per page, 5 description; any other number gives "".
/// A "<" without a ">" after it fails (`fallo` set) and the part reads "".
QString ObtenerDeCadenaFn(const QString &entrada, int parte, FalloZ3950 *fallo = nullptr);

/// The loopback server on port 210, base "default", 5 per page.
QString EntradaServidorPredeterminadoZ();
inline const QString DescripcionServidorPredeterminadoZ = QStringLiteral("Servidor Z39.50 predeterminado");

/// The elements of a stored value (NULL read as ""): its entries in stored order and then one
/// trailing element that is not an entry. An empty value gives no element; a blank one only
/// the trailing element; a value without a separator is one entry.
QStringList ListaServidoresDeValorZ(const QString &valor);

/// The values written: a new entry in front of every listed entry; a modified entry in front
/// of the others but the one at `seleccionado`; the entries but `seleccionado` (empty when
/// none is left, which is stored as NULL). `lista` is as ListaServidoresDeValorZ gives it.
QString ValorNuevoServidorZ(const QString &entrada, const QStringList &lista);
QString ValorModificadoServidorZ(const QString &entrada, const QStringList &lista, int seleccionado);
QString ValorEliminadoServidorZ(const QStringList &lista, int seleccionado);

/// The checks of a server's fields before it is saved. False refuses the save; `lineas`
/// then holds the lines of the refusal (possibly none, for a host whose only fault is a blank).
bool RevisarCamposServidorZ(const QString &ip, const QString &puerto, const QString &base,
                            const QString &descripcion, QString &lineas);
/// The refusal box's text around those lines.
QString TextoCamposNoValidosZ(const QString &lineas);

/// A records-per-page part as a whole number; a text that is no number fails.
qint32 RegistrosPorPaginaZ(const QString &texto, FalloZ3950 &fallo);

}  // namespace q9::interchange
