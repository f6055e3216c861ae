#include "interchange/z3950.h"

namespace q9::interchange {

struct ClienteZ3950::Impl {
    std::unique_ptr<SocketZ3950> socket;
};

std::unique_ptr<SocketZ3950> CrearSocketTcpZ3950() { return {}; }
ClienteZ3950::ClienteZ3950(std::unique_ptr<SocketZ3950> socket) : d(std::make_unique<Impl>())
{
    d->socket = std::move(socket);
}
ClienteZ3950::~ClienteZ3950() = default;
bool ClienteZ3950::InicializaZ3950(const QString &, quint16) { return false; }
qint32 ClienteZ3950::BuscaZ3950(const QString &, const QString &) { return 0; }
QString ClienteZ3950::PresentaFichaZ3950(qint32, QString &, QByteArray &) { return {}; }
void ClienteZ3950::Cierra() {}
bool ClienteZ3950::Esperando() const { return false; }
QString ClienteZ3950::Diagnostico() const { return {}; }
qint64 LeeEnteroBER(const QByteArray &) { return 0; }
QString CadenaVistaZ(const QByteArray &) { return {}; }
QString MayusculasSinAcentosZ(const QString &texto) { return texto; }
QString DepuraConsultaZ(const QString &texto, const QString &) { return texto; }
QString ReemplazaTodoZ(QString &texto, const QString &, const QString &) { return texto; }
QString PrimerContenidoTags(const QString &, const QString &) { return {}; }

}  // namespace q9::interchange
