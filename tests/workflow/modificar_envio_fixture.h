/// Fixture of the shipment modifier's tests. Shipment 9 (library 5) holds M1 and S1;
/// shipment 12 (library 5, 2 titles, 3 copies) holds E1 and E2 (two copies of one title)
/// and another task row of M1; shipment 14 holds U1 alone. L1 (catalogued) and N1 (no
/// record) are in no shipment.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/lista_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/ventana_modal.h"

#include "core/sesion.h"
#include "workflow/ui/g1en_11.h"

#include <QTreeWidget>

#include <memory>

namespace q9::pruebas {

class ModificarEnvioBD : public BaseDatosPrueba {
protected:
    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SembrarUnaVezPorSuite([this] { Sembrar(); });
        core::sesion().UsuarioActual = QStringLiteral("ana");
    }

    void TearDown() override
    {
        v.reset();
        BaseDatosPrueba::TearDown();
    }

    void Sembrar()
    {
        Sql(QStringLiteral(
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, titulo, autor, editorial, isbn, "
            "clasificacion, fecha1, tipoficha) VALUES (51, 501, 5, 'Mareas', 'Ruiz, Ana', 'Sol', '111', 'QC1 R8', "
            "2001, 'L'), (52, 502, 5, 'Sierras', 'Paz, Luis', 'Luna', '222', 'QE2 P3', 2002, 'L'), "
            "(53, 503, 5, 'Estrellas', 'Vega, Eva', 'Cielo', '333', 'QB3 V4', 2003, 'L'), "
            "(54, 504, 5, 'Lagos', 'Lara, Jon', 'Agua', '444', 'GB4 L5', 2004, 'L'), "
            "(55, 505, 5, 'Umbral', 'Uribe, Ema', 'Puerta', '555', 'PQ5 U6', 2005, 'L');"
            "INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, accesible) VALUES "
            "(9001, 54, 504, 'L1', 5, 1);"
            "INSERT INTO analisis.enviosdpi (idenviodpi, idbiblioteca, fechaenviodpi, idenviador, numtitulos, "
            "numejemplares) VALUES (9, 5, '2026-01-10 10:00', 'beto', 2, 2), (12, 5, '2026-02-10 10:00', 'beto', 2, "
            "3), (14, 5, '2026-03-10 10:00', 'beto', 1, 1);"
            "INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, "
            "idescuela, tiposoldon, fecharegistroenfichadpi, idenviodpi, fechaenviodpi, idanalistaenviodpi) VALUES "
            "(901, 'M1', 51, 501, 5, 50, 'S', '2026-01-05', 9, '2026-01-10 10:00', 'beto'), "
            "(902, 'S1', 52, 502, 5, 50, 'S', '2026-01-05', 9, '2026-01-10 10:00', 'beto'), "
            "(1201, 'M1', 51, 501, 5, 50, 'S', '2026-02-05', 12, '2026-02-10 10:00', 'beto'), "
            "(1202, 'E1', 53, 503, 5, 50, 'D', '2026-02-05', 12, '2026-02-10 10:00', 'beto'), "
            "(1203, 'E2', 53, 503, 5, 50, 'S', '2026-02-05', 12, '2026-02-10 10:00', 'beto'), "
            "(1401, 'U1', 55, 505, 5, 50, 'S', '2026-03-05', 14, '2026-03-10 10:00', 'beto'), "
            "(1501, 'L1', 54, 504, 5, 50, 'S', '2026-03-05', NULL, NULL, NULL), "
            "(1502, 'N1', NULL, NULL, 5, 50, 'S', NULL, NULL, NULL, NULL);"));
    }

    /// The modifier on `envio` as its opener leaves it, loaded (not shown).
    std::unique_ptr<workflow::ui::G1EN_11> v;
    void Abrir(qint32 envio, qint32 titulos, qint32 ejemplares, bool conDetalle = true)
    {
        v = std::make_unique<workflow::ui::G1EN_11>();
        v->elIDenvioMOD = envio;
        v->conDetalle = conDetalle;
        v->LBiblioteca = 5;
        v->lTitulos = titulos;
        v->lEjemp = ejemplares;
        v->Form_Load();
    }

    /// The accession numbers of the list, in its order.
    QStringList Listados() const
    {
        return TextosColumna(v->ListView1, 4);
    }

    void Seleccionar(const QString &numadqui)
    {
        for (int f = 0; f < v->ListView1->topLevelItemCount(); ++f)
            if (v->ListView1->topLevelItem(f)->text(4) == numadqui) {
                v->ListView1->setCurrentItem(v->ListView1->topLevelItem(f));
                return;
            }
        ADD_FAILURE() << "no está en la lista: " << qPrintable(numadqui);
    }

    /// "numtitulos/numejemplares" of a shipment row ("" when it is gone).
    QString Contadores(int envio)
    {
        return Valor(QStringLiteral("SELECT numtitulos || '/' || numejemplares FROM analisis.enviosdpi WHERE "
                                    "idenviodpi = %1")
                         .arg(envio))
            .toString();
    }

    /// A task row's shipment columns: "envío/fecha/analista", "-" for NULL.
    QString Envio(int idejemplar)
    {
        return Valor(QStringLiteral("SELECT coalesce(idenviodpi::text, '-') || '/' || coalesce(to_char(fechaenviodpi, "
                                    "'YYYY-MM-DD HH24:MI'), '-') || '/' || coalesce(idanalistaenviodpi, '-') FROM "
                                    "analisis.ejemplaresdetallesdpi WHERE idejemplar = %1")
                         .arg(idejemplar))
            .toString();
    }

    /// The copies of a shipment, by accession number.
    QString Copias(int envio)
    {
        return Valor(QStringLiteral("SELECT coalesce(string_agg(numadqui, ',' ORDER BY numadqui), '') FROM "
                                    "analisis.ejemplaresdetallesdpi WHERE idenviodpi = %1")
                         .arg(envio))
            .toString();
    }

    /// Makes a statement on `tabla` fail from now on (`cuando`: "UPDATE" or "DELETE").
    void FallarEn(const QString &tabla, const QString &cuando)
    {
        Sql(QStringLiteral("CREATE FUNCTION public.falla_prueba() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
                           "EXCEPTION 'falla inyectada'; END$$; CREATE TRIGGER falla_prueba BEFORE %1 ON %2 FOR EACH "
                           "ROW EXECUTE FUNCTION public.falla_prueba();")
                .arg(cuando, tabla));
    }

    static QStringList Textos() { return dialogosPrueba().Textos(); }
    /// The answers of the next boxes, in order.
    static void Responder(const QList<Respuesta> &respuestas)
    {
        for (const Respuesta r : respuestas)
            dialogosPrueba().respuestas.enqueue(r);
    }
};

}  // namespace q9::pruebas
