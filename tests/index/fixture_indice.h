/// Fixture of the word index's database tests: a clean index session, records made on
/// demand, and helpers to read the index back.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "core/configuracion.h"
#include "core/sesion.h"
#include "core/ui/controles_tema.h"
#include "index/pendientes.h"
#include "index/ui/frm_indizar.h"
#include "shell/sesion_shell.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace q9::pruebas {

struct Etiqueta {
    int tag;
    QString sub;
    QString texto;
};

class IndiceBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        indice::ReiniciarSesionIndice();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        core::sesion().NivelUsuario = QStringLiteral("SUPERUSUARIO");
        shell::sesionShell().UsuarioLogin = Servidor().usuario;
        // The suite's database is shared by its tests: each starts from an empty collection.
        Sql(QStringLiteral(
            "DELETE FROM analisis.etiquetasmarc; DELETE FROM analisis.ejemplares; DELETE FROM "
            "analisis.crossref; DELETE FROM analisis.fichas; DO $$BEGIN IF "
            "to_regclass('indizados.palabras') IS NOT NULL THEN TRUNCATE indizados.palabras; END IF; END$$;"));
    }

    void TearDown() override
    {
        indice::ReiniciarSesionIndice();
        shell::ReiniciarSesionShell();
        core::ReiniciarConfiguracion();
        BaseDatosPrueba::TearDown();
    }

    /// A record with its tag rows (display text set), replacing one of the same id.
    void Ficha(int idficha, int fichaNo, int bib, const QList<Etiqueta> &etiquetas, const QString &tipoficha = "L",
               int tipomat = 1)
    {
        Sql(QStringLiteral(
                "DELETE FROM analisis.etiquetasmarc WHERE idficha = %1; DELETE FROM analisis.fichas WHERE "
                "idficha = %1; INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, "
                "tipoficha, titulo) VALUES (%1, %2, %3, %4, '%5', 'ficha %1');")
                .arg(idficha)
                .arg(fichaNo)
                .arg(bib)
                .arg(tipomat)
                .arg(tipoficha));
        int pos = 0;
        for (const Etiqueta &e : etiquetas) {
            const QString t = QString(e.texto).replace(QLatin1String("$x$"), QLatin1String("$ x$"));
            Sql(QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, "
                               "etiquetasinfo, jerarquia, posicion) VALUES (%1, %2, '%3', $x$%4$x$, $x$%4$x$, 1, %5);")
                    .arg(idficha)
                    .arg(e.tag)
                    .arg(QString(e.sub).replace(QLatin1String("'"), QLatin1String("''")))
                    .arg(t)
                    .arg(++pos));
        }
    }

    /// The index rows of a record: word|tag|subfield|poscampo|posficha, by position and tag.
    QStringList Palabras(int idficha)
    {
        const QVariant v =
            Valor(QStringLiteral("SELECT string_agg(palabra || '|' || campo || '|' || subcampo || '|' || "
                                 "poscampo || '|' || posficha, E'\\x01' ORDER BY posficha, campo) "
                                 "FROM indizados.palabras WHERE idficha = %1")
                      .arg(idficha));
        return v.isValid() ? v.toString().split(QChar(1)) : QStringList();
    }

    /// The whole index, row for row (id included), and the records' word sets.
    QString Tabla()
    {
        return Valor(QStringLiteral("SELECT md5(coalesce(string_agg(p::text, ',' ORDER BY id), '')) FROM "
                                    "indizados.palabras p"))
                   .toString()
               + Conjuntos();
    }

    /// The records' word sets: idficha|ficha_no|idbiblioteca|tipomat|words, then the same
    /// for the class-qualified words, by record.
    QString Conjuntos()
    {
        return Valor(QStringLiteral("SELECT coalesce(string_agg(c, E'\\n'), '') FROM (SELECT concat_ws('|', idficha, "
                                    "ficha_no, idbiblioteca, tipomat, palabras) c FROM indizados.fichaspalabras UNION "
                                    "ALL SELECT concat_ws('|', 't', idficha, ficha_no, idbiblioteca, tipomat, "
                                    "palabras) FROM indizados.fichaspalabrastipo ORDER BY 1) x"))
            .toString();
    }

    /// Presses "Cerrar" of the indexing window as soon as a run that stays open ends.
    void CerrarAlTerminar()
    {
        auto *t = new QTimer(qApp);
        QObject::connect(t, &QTimer::timeout, t, [t] {
            indice::ui::frmIndizar *f = indice::ui::FormIndizar();
            if (f->isVisible() && f->cmdCancelar->isEnabled() && !f->ImpedirCancelar) {
                f->cmdCancelar->click();
                t->deleteLater();
            }
        });
        t->start(20);
    }

    bool Indexar(long idficha, long bib, QString &error)
    {
        if (idficha == 0)
            CerrarAlTerminar();
        return indice::ui::actualizaIndexado(idficha, bib, error);
    }
};

}  // namespace q9::pruebas
