/// A label surface that draws nothing and records every call, with text metrics that
/// follow a fixed rule: a character is half the font size wide, a line 1.2 times it high
/// (in points times `unidadesPorPunto`: 20 on a twips surface, 4/3 on a pixel one).
#pragma once

#include "labels/etiquetas_barras.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

namespace q9::pruebas {

class SuperficieGrabadora : public labels::ImpresoraEtiquetas {
public:
    enum class Tipo { Caja, Linea, Texto, Cls };
    struct Trazo {
        Tipo tipo = Tipo::Caja;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        quint32 color = 0;
        bool relleno = false;
        int drawWidth = 1;
        int drawStyle = 0;
        QString texto;
        QString fuente;
        double tamano = 0;
        bool negrita = false;
    };

    SuperficieGrabadora(double ancho, double alto, int scaleMode = 1)
        : ancho(ancho), alto(alto), modo(scaleMode), unidadesPorPunto(scaleMode == 3 ? 4.0 / 3.0 : 20.0)
    {
    }

    double ancho, alto;
    int modo;
    double unidadesPorPunto;
    QVector<Trazo> trazos;
    bool terminado = false, descartado = false;
    /// EndDoc fails with this text when it is not empty.
    QString errorAlTerminar;
    /// False stands for a printer that writes a PDF file.
    bool tinta = true;

    double ScaleWidth() const override { return ancho; }
    double ScaleHeight() const override { return alto; }
    int ScaleMode() const override { return modo; }
    bool ExtiendeTinta() const override { return tinta; }
    double TextWidth(const QString &t) const override { return t.size() * FontSize * 0.5 * unidadesPorPunto; }
    double TextHeight(const QString &t) const override
    {
        return std::max<qsizetype>(1, t.count(QLatin1Char('\n')) + 1) * FontSize * 1.2 * unidadesPorPunto;
    }
    void Caja(double x1, double y1, double x2, double y2, quint32 color, bool relleno) override
    {
        Trazo t = base(Tipo::Caja);
        t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2, t.color = color, t.relleno = relleno;
        trazos.append(t);
    }
    void Linea(double x1, double y1, double x2, double y2, quint32 color) override
    {
        Trazo t = base(Tipo::Linea);
        t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2, t.color = color;
        trazos.append(t);
    }
    void Cls() override { trazos.append(base(Tipo::Cls)); }
    bool EndDoc(QString &error) override
    {
        terminado = true;
        error = errorAlTerminar;
        return error.isEmpty();
    }
    void KillDoc() override { descartado = true; }

    /// The recorded texts, in order.
    QStringList Textos() const
    {
        QStringList r;
        for (const auto &t : trazos)
            if (t.tipo == Tipo::Texto)
                r << t.texto;
        return r;
    }
    /// The recorded boxes, filled or not.
    QVector<Trazo> Cajas() const
    {
        QVector<Trazo> r;
        for (const auto &t : trazos)
            if (t.tipo == Tipo::Caja)
                r << t;
        return r;
    }

protected:
    void DibujarTexto(double x, double y, const QString &texto) override
    {
        Trazo t = base(Tipo::Texto);
        t.x1 = x, t.y1 = y, t.texto = texto;
        trazos.append(t);
    }

private:
    Trazo base(Tipo tipo) const
    {
        Trazo t;
        t.tipo = tipo;
        t.color = ForeColor;
        t.drawWidth = DrawWidth;
        t.drawStyle = DrawStyle;
        t.fuente = FontName;
        t.tamano = FontSize;
        t.negrita = FontBold;
        return t;
    }
};

}  // namespace q9::pruebas
