// Record editor benchmark, run by hand (see editor.sh): a collection of FICHAS records of
// one library, then the call-number check's lookups (prefixes of 1 to 4 characters and
// the empty text, which lists the first 100), the record-number dialog's number check,
// and its "Primeros 100" and "Últimos 100" lists. Prints the median and the slowest run
// and the 95th percentile of each against its target.
//
//   bench_editor BASE [FICHAS=1000000] [VECES=30]
//
// Connects through PGHOST/PGPORT/PGUSER to BASE, a database made by db/create-database.sh.
// The collection is generated once; a later run reuses it.
#include "bench/comun.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "editor/cutter.h"
#include "editor/numero_ficha.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using q9::bench::ejecutar;
using q9::bench::valor;

// Library 1: record numbers 1 to FICHAS with one in every 10000 left free, call numbers
// of 26 classes, four material types, a few analytics.
bool generar(int fichas)
{
    QElapsedTimer t;
    t.start();
    const bool ok = ejecutar(
        QStringLiteral(
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
            "titulo, autor, clasificacion, fechacaptura) SELECT 2000000 + g, g, 1, 1 + g % 4, CASE WHEN g % "
            "9973 = 0 THEN 'A' ELSE 'L' END, 'CAP', 'Titulo ' || g, 'Autor ' || g, chr(65 + g % 26) || "
            "chr(65 + (g / 26) % 26) || (g % 997) || ' .C' || (g % 89) || ' ' || (1950 + g % 70), now() "
            "FROM generate_series(1, %1) g WHERE g % 10000 <> 0; ANALYZE analisis.fichas;")
            .arg(fichas));
    std::printf("colección de %d fichas generada en %.1f s\n", fichas, t.elapsed() / 1000.0);
    return ok;
}

struct Medida {
    const char *nombre;
    double objetivo;  // ms
    std::function<void(int)> correr;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_editor BASE [FICHAS] [VECES]\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int fichas = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int veces = argc > 3 ? std::atoi(argv[3]) : 30;
    if (!q9::bench::Conectar(base))
        return 1;
    if (valor(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idficha > 2000000")) < fichas - fichas / 10000
        && !generar(fichas))
        return 1;

    QRandomGenerator azar(7);
    const QStringList prefijos = {QStringLiteral("^aQ"), QStringLiteral("^aQA"), QStringLiteral("^aQA7"),
                                  QStringLiteral("^aQA76"), QString()};
    QVector<Medida> medidas;
    for (const QString &p : prefijos) {
        const QByteArray nombre =
            (QStringLiteral("FrmCUTTER \"") + (p.isEmpty() ? QStringLiteral("%") : p.mid(2)) + QLatin1Char('"'))
                .toUtf8();
        medidas.append({qstrdup(nombre.constData()), 50, [p](int) {
                            QStringList e;
                            q9::editor::BuscarClasificaciones(p, e);
                        }});
    }
    medidas.append({"G1FI_4 número", 50, [&](int) {
                        bool ocupado = false;
                        QString e;
                        q9::editor::NumeroFichaOcupado(true, 1, 1, qint32(azar.bounded(1, fichas + 2)), ocupado, e);
                    }});
    medidas.append({"G1FI_4 número por tipo", 50, [&](int) {
                        bool ocupado = false;
                        QString e;
                        q9::editor::NumeroFichaOcupado(false, 2, 1, qint32(azar.bounded(1, fichas + 2)), ocupado, e);
                    }});
    for (int modo : {0, 1})
        for (bool porBiblioteca : {true, false}) {
            const char *nombre = modo == 0 ? (porBiblioteca ? "G1FI_4 Primeros 100" : "G1FI_4 Primeros 100 por tipo")
                                           : (porBiblioteca ? "G1FI_4 Últimos 100" : "G1FI_4 Últimos 100 por tipo");
            medidas.append({nombre, 500, [modo, porBiblioteca](int) {
                                QStringList n;
                                q9::editor::FichasDisponibles(
                                    q9::editor::SentenciaFichasDisponibles(porBiblioteca, 2, 1, modo), n);
                            }});
        }

    bool bien = true;
    for (const Medida &m : medidas) {
        QVector<double> ms;
        m.correr(-1);  // warm-up
        for (int i = 0; i < veces; ++i) {
            QElapsedTimer t;
            t.start();
            m.correr(i);
            ms.append(t.nsecsElapsed() / 1e6);
        }
        const double mediana = q9::bench::percentil(ms, 0.5), p95 = q9::bench::percentil(ms, 0.95);
        const bool cumple = p95 < m.objetivo;
        bien = bien && cumple;
        std::printf("%-32s mediana %8.2f ms  p95 %8.2f ms  objetivo < %4.0f ms  %s\n", m.nombre, mediana, p95,
                    m.objetivo, cumple ? "ok" : "NO");
    }
    return bien ? 0 : 1;
}
