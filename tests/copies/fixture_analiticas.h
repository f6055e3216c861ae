/// Fixture of the analytics tests: the copies fixture's serial (idficha 200, library 3)
/// titled "Revista X", its issues 2010/5/3 (holding 700, copies R1 and R2) and 2011/6/1
/// (holding 701, copy R3), the book's copy L1, and helpers that add analytics with their
/// tag rows and index words.
#pragma once

#include "fixture_copias.h"

#include "capture/diccionario.h"
#include "core/configuracion.h"
#include "records/enlaces_records.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"
#include "shell/inicio.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace q9::pruebas {

/// The record editor's copies list as rows of texts (column 0 is the row's text).
class ListaEditorAnaliticas final : public records::ListaEjemplaresEditor {
public:
    QVector<QStringList> filas;
    int actual = -1;
    bool deRevista = true;
    QMap<QString, QString> FilaSeleccionada() const override
    {
        QMap<QString, QString> m;
        if (actual < 0)
            return m;
        m.insert(QStringLiteral("no_adqui"), filas[actual].value(3));
        if (deRevista)
            m.insert(QStringLiteral("revanio"), filas[actual].value(10));
        return m;
    }
    int FilaActual() const override { return actual; }
    int Filas() const override { return int(filas.size()); }
    QString Texto(int fila, int columna) const override { return filas.value(fila).value(columna); }
    void RellenarDesdeFicha(const records::DatosFicha &) override {}
    void QuitarFila(int) override {}
    void AsignarSubItem(int fila, int columna, const QString &texto) override
    {
        QStringList &f = filas[fila];
        while (f.size() <= columna)
            f << QString();
        f[columna] = texto;
    }
    /// A serial copy's row: accession number, year, volume, number and analytics count.
    void Fila(const QString &num, const QString &anio, const QString &vol, const QString &numero)
    {
        QStringList f;
        for (int c = 0; c < 23; ++c)
            f << QString();
        f[3] = num;
        f[10] = anio;
        f[11] = vol;
        f[12] = numero;
        f[17] = QStringLiteral("0");
        filas << f;
    }
};

class AnaliticasBD : public CopiasBD {
protected:
    QTemporaryDir carpetaDatos;  // the program's data folder: empty unless a test fills it

    void SetUp() override
    {
        CopiasBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::config().XMLEtiquetasLibros = capture::GeneraXMLEtiquetasLibros();
        shell::EstablecerCarpetaDatosPrograma(carpetaDatos.path());
        // A saved record counts as indexed.
        records::enlacesRecords().actualizaIndexado = [](long, long, QString &) { return true; };
        dialogosPrueba().Limpiar();
        Sql(QStringLiteral(
            "UPDATE analisis.fichas SET titulo='Revista X', editorial='Editorial Y', clasificacion='QA76 R4', "
            "isbn='1234-5678' WHERE idficha=200;"
            "INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num, fechacaptura, numesp) "
            "VALUES (700, 3, 200, 2010, 5, 3, '2010-04-01 10:00', ''), (701, 3, 200, 2011, 6, 1, "
            "'2011-02-01 10:00', '');"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
            "idcoleccion, accesible, revanio, revvol, revnum, idholding) VALUES "
            "(1, 200, 13, 'R1', 3, 31, 1, 3, 2010, 5, 3, 700), (2, 200, 13, 'R2', 3, 31, 1, 3, 2010, 5, 3, 700), "
            "(3, 200, 13, 'R3', 3, 31, 1, 3, 2011, 6, 1, 701), (4, 100, 12, 'L1', 3, 31, 1, 3, NULL, NULL, NULL, "
            "NULL);"));
    }

    void TearDown() override
    {
        shell::EstablecerCarpetaDatosPrograma(QString());
        CopiasBD::TearDown();
    }

    /// An analytic of `holding` with its title (245, class 1) and, when given, other tag
    /// rows: {tag, class, display text}.
    void Analitica(qint32 idficha, qint32 ficha_no, const QString &holding, const QString &titulo,
                   const QVector<std::tuple<int, int, QString>> &otras = {}, const QString &tipoficha = "A")
    {
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                           "estatus, titulo, idholding) VALUES (%1, %2, 3, 16, '%3', 'CAT', '%4', %5)")
                .arg(idficha)
                .arg(ficha_no)
                .arg(tipoficha, QString(titulo).replace(QLatin1Char('\''), QLatin1String("''")), holding));
        Etiqueta(idficha, 245, 1, titulo);
        for (const auto &[tag, tipo, texto] : otras)
            Etiqueta(idficha, tag, tipo, texto);
    }

    void Etiqueta(qint32 idficha, int tag, int tipo, const QString &texto)
    {
        const QString t = QString(texto).replace(QLatin1Char('\''), QLatin1String("''"));
        Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, "
                           "subcampo, contenido, jerarquia, posicion, etiquetasinfo, tipo) VALUES (%1, %2, '#', '#', "
                           "'a', '%3', 1, 1, '%3', %4)")
                .arg(idficha)
                .arg(tag)
                .arg(t)
                .arg(tipo));
    }

    /// One word of the index for a record.
    void Palabra(qint32 idficha, const QString &palabra)
    {
        Sql(QStringLiteral("INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, "
                           "tipo, tipomat, poscampo, posficha) VALUES (%1, 1, 3, '%2', 245, 'a', 1, 16, 1, 1)")
                .arg(idficha)
                .arg(palabra));
    }

    /// The program's own template, from the source tree.
    static QString CarpetaShare() { return QStringLiteral(QUIRVA_RAIZ) + QStringLiteral("/share"); }
};

}  // namespace q9::pruebas
