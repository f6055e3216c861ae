// Shared by the QRV import tests: QRV files built in code (records numbered from 1, each
// titled "Obra n") and the import fixture with a collection and the re-index run counted.
#pragma once

#include "fixture_importacion.h"

#include "copies/sesion_copias.h"
#include "core/codificacion.h"
#include "interchange/exportacion_iso.h"
#include "interchange/exportacion_qrv.h"
#include "interchange/importacion_qrv.h"

#include <QDir>
#include <QStringList>

namespace q9::pruebas {

/// One record of a test QRV file.
struct FichaQRV {
    qint32 numero = 1;
    QString tipo = QStringLiteral("1");
    QString copias;                  // the "AAA" value
    QStringList extra;               // further lines, after the 245
    QString numeroTexto;             // the "###" value when not the number
    QString fecha = QStringLiteral("20240131 14:05:09");
};

/// The lines of one record as the writer gives them.
inline QStringList LineasQRV(const FichaQRV &f)
{
    const QString n = QString::number(f.numero);
    QStringList l{QStringLiteral("VVV}9.0 [{11}]"), QStringLiteral("001}") + n, QStringLiteral("003}MX-QUIRVA"),
                  QStringLiteral("040}MX-QUIRVA"),
                  QStringLiteral("245}10^aObra ") + n + QStringLiteral(" /^cAutora Núñez.")};
    l << f.extra;
    l << QStringLiteral("650}#4^aCatalogación") << QStringLiteral("FFF}") + f.fecha
      << QStringLiteral("AAA}") + f.copias << QStringLiteral("TPM}") + f.tipo
      << QStringLiteral("###}") + (f.numeroTexto.isNull() ? n : f.numeroTexto) << QStringLiteral("{}");
    return l;
}

/// A file of the records, Windows-1252 with CR LF.
inline QByteArray ArchivoQRV(const QList<FichaQRV> &fichas)
{
    QStringList l;
    for (const FichaQRV &f : fichas)
        l << LineasQRV(f);
    return core::AWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

/// Records 1 to n, plain.
inline QList<FichaQRV> FichasQRV(int n)
{
    QList<FichaQRV> fichas;
    for (int i = 1; i <= n; ++i) {
        FichaQRV f;
        f.numero = i;
        fichas << f;
    }
    return fichas;
}

class ImportacionQRVBD : public ImportacionBD {
protected:
    void SetUp() override
    {
        ImportacionBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        copies::ReiniciarSesionCopias();
        Sql(QStringLiteral("INSERT INTO catalogos.colecciones (idcoleccion, nombre) VALUES (7, 'General');"));
        // Count the re-index runs, which still run the real indexer.
        auto &actualiza = records::enlacesRecords().actualizaIndexado;
        actualiza = [this, real = actualiza](long idficha, long idbiblioteca, QString &error) {
            ++reindexados;
            return real(idficha, idbiblioteca, error);
        };
    }
    void TearDown() override
    {
        copies::ReiniciarSesionCopias();
        ImportacionBD::TearDown();
    }

    /// The run's options for `datos` written to a file of the test's folder.
    interchange::OpcionesImportacionQRV Opciones(const QByteArray &datos, qint32 total)
    {
        interchange::OpcionesImportacionQRV o;
        o.ruta = Archivo(QStringLiteral("prueba.qrv"), datos);
        o.total = total;
        o.version9 = true;
        o.idbiblioteca = 5;
        o.textoCuantas = QStringLiteral("Este archivo QRV contiene %1 ficha(s) para importar...").arg(total);
        o.carpetaLogs = dir.filePath(QStringLiteral("Logs"));
        return o;
    }
    qint64 Cuenta(const QString &sql) { return Valor(sql).toLongLong(); }
    /// Every record of library 5 exported to `ruta`, as QRV or as ISO 2709 (the export's
    /// question answered yes); each one must leave.
    void ExportaBiblioteca5(const QString &ruta, bool qrv)
    {
        const qint64 fichas = Cuenta(QStringLiteral("SELECT count(*) FROM analisis.fichas WHERE idbiblioteca = 5"));
        if (qrv) {
            interchange::ParametrosExportacionQRV q;
            q.idbiblioteca = 5;
            q.posicionTipo = 0;
            q.lista = Valor(QStringLiteral("SELECT string_agg(ficha_no::text, ',' ORDER BY ficha_no) "
                                           "FROM analisis.fichas WHERE idbiblioteca = 5"))
                          .toString();
            q.ruta = ruta;
            interchange::ExportacionQRV exportacion;
            const interchange::ResultadoExportacionQRV r = exportacion.Ejecutar(q);
            EXPECT_EQ(r.fallidas, 0);
            EXPECT_EQ(r.exportadas, fichas);
        } else {
            interchange::ParametrosExportacion p;
            p.modo = interchange::ModoExportacion::Todas;
            p.idbiblioteca = 5;
            p.ruta = ruta;
            dialogosPrueba().respuestas << core::Respuesta::Si;
            interchange::ExportacionISO exportacion;
            const interchange::ResultadoExportacion r = exportacion.Ejecutar(p);
            EXPECT_EQ(r.fallidas, 0) << qPrintable(r.resumen);
            EXPECT_EQ(r.exportadas, fichas) << qPrintable(r.resumen);
        }
    }
    /// The titles of library 5's records, by number.
    QString Titulos()
    {
        return Valor(QStringLiteral("SELECT string_agg(substring(titulo FROM 'Obra [0-9]+'), '|' ORDER BY ficha_no) "
                                    "FROM analisis.fichas WHERE idbiblioteca = 5"))
            .toString();
    }
    /// The run's log as text (its lines joined by CR LF).
    static QString Log(const interchange::ResultadoImportacionQRV &r)
    {
        QFile f(r.rutaLog);
        return f.open(QIODevice::ReadOnly) ? core::DesdeWindows1252(f.readAll()) : QString();
    }

    int reindexados = 0;
};

}  // namespace q9::pruebas
