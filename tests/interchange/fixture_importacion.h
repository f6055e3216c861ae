// Fixture of the ISO 2709 import tests: library 5 with its school, the index links as the
// program installs them (the pending list and a pending-list run), and the fixture file
// tests/data/iso/tres.mrc with damaged copies of it.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "index/corrida.h"
#include "index/pendientes.h"
#include "index/sesion_indice.h"
#include "interchange/importacion_iso.h"
#include "interchange/iso2709.h"
#include "interchange/sesion_interchange.h"
#include "records/enlaces_records.h"
#include "records/sesion_records.h"
#include "search/busqueda_sql.h"

#include <QFile>
#include <QTemporaryDir>

namespace q9::pruebas {

class ImportacionBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ReiniciarConfiguracion();
        records::ReiniciarSesionRecords();
        indice::ReiniciarSesionIndice();
        interchange::ReiniciarSesionInterchange();
        core::sesion().UsuarioSesion = QStringLiteral("importa");
        core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
        Sql(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur'), (5, "
                           "'Quinta'); INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (51, "
                           "'Medicina', 5);"));
        records::EnlacesRecords &e = records::enlacesRecords();
        e.CargaFichasParaIndizar = [](long idficha, long idbiblioteca, long ficha_no) {
            return indice::CargaFichasParaIndizar(qint32(idficha), qint32(idbiblioteca), qint32(ficha_no));
        };
        e.actualizaIndexado = [](long idficha, long idbiblioteca, QString &error) {
            indice::CorridaIndizado corrida;
            corrida.UsuarioLogin = Servidor().usuario;
            corrida.elIDFicha = qint32(idficha);
            corrida.laBIBLIO = qint32(idbiblioteca);
            const bool ok = corrida.main_indices();
            error = corrida.Error();
            return ok;
        };
        dialogosPrueba().Limpiar();
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        records::ReiniciarEnlacesRecords();
        records::ReiniciarSesionRecords();
        indice::ReiniciarSesionIndice();
        interchange::ReiniciarSesionInterchange();
        BaseDatosPrueba::TearDown();
    }

    static QByteArray Tres()
    {
        QFile f(QStringLiteral(QUIRVA_TESTDATA "/iso/tres.mrc"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Offset of record n (from 0) in `datos`, by the lengths of the leaders before it.
    static qsizetype Inicio(const QByteArray &datos, int n)
    {
        qsizetype p = 0;
        for (int i = 0; i < n; ++i)
            p += datos.mid(p, 5).toLongLong();
        return p;
    }
    /// Reads `datos` as a file and imports what it holds into `biblioteca`.
    interchange::ResultadoImportacionISO ImportarISO(const QByteArray &datos, qint32 biblioteca = 5)
    {
        interchange::Archivo lector;
        lector.ElArChIvO = Archivo(QStringLiteral("entrada.mrc"), datos);
        QString mensaje;
        bool completo = true;
        lector.ProcesarArchivo(mensaje, completo);
        interchange::OpcionesImportacionISO o;
        o.idbiblioteca = biblioteca;
        return interchange::ImportaArchivoISO(&lector, o);
    }
    /// The records of `biblioteca` in the order they were stored.
    QList<qint32> IdsDeBiblioteca(qint32 biblioteca)
    {
        QList<qint32> ids;
        for (const QString &id : Valor(QStringLiteral("SELECT string_agg(idficha::text, ',' ORDER BY ficha_no, idficha) "
                                                      "FROM analisis.fichas WHERE idbiblioteca = %1")
                                           .arg(biblioteca))
                                     .toString()
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << id.toInt();
        return ids;
    }
    /// Writes `datos` to a file of the test's folder; returns its path.
    QString Archivo(const QString &nombre, const QByteArray &datos)
    {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return ruta;
    }
    /// The 245 $a of each record, in the order given; a heading's row keeps its link in
    /// place of the text, which is the heading's.
    QStringList Titulos245(const QList<qint32> &idfichas)
    {
        QStringList t;
        for (const qint32 id : idfichas)
            t << Valor(QStringLiteral("SELECT CASE WHEN position('@@' in contenido) > 0 THEN "
                                      "analisis.referenciacatalogos2(contenido, idlink, tabla) ELSE contenido END FROM "
                                      "analisis.etiquetasmarc WHERE idficha = %1 AND numetiqueta = 245 AND subcampo = "
                                      "'a'")
                           .arg(id))
                     .toString();
        return t;
    }
    /// The idficha values a word search finds.
    static QList<int> Encontradas(const QString &palabras)
    {
        long cuenta = 0;
        QString error;
        core::Recordset rs =
            core::ExecuteSQLrs(search::SQLBusquedaPalabras(search::NormalizaExpresion(palabras), 0, {}), cuenta, error);
        QList<int> ids;
        if (rs.valido())
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                ids << rs.Campo(QStringLiteral("idficha")).toInt();
        return ids;
    }
    /// A trigger on the tag rows that runs `accion` for the row of record 2 holding its
    /// author ("Benítez, Ramón"), a row well inside the record.
    void DisparadorEnFicha2(const QString &accion)
    {
        Sql(QStringLiteral("CREATE FUNCTION analisis.prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN IF "
                           "NEW.numetiqueta = 245 AND NEW.contenido LIKE 'Benítez%' THEN ")
            + accion
            + QStringLiteral("; END IF; RETURN NEW; END$f$; CREATE TRIGGER prueba_falla BEFORE INSERT ON "
                             "analisis.etiquetasmarc FOR EACH ROW EXECUTE FUNCTION analisis.prueba_falla();"));
    }

    QTemporaryDir dir;
};

}  // namespace q9::pruebas
