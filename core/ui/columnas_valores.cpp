#include "core/ui/columnas_valores.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <map>

namespace q9::core {

namespace {

// The options a view gives its cells (font, check box and icon sizes, the view itself).
struct AccesoVista : QAbstractItemView {
    static void Opcion(const QAbstractItemView *v, QStyleOptionViewItem *op)
    {
        (v->*(&AccesoVista::initViewItemOption))(op);
    }
};

QString TextoCelda(const QAbstractItemView *v, const QStyleOptionViewItem &op, const QModelIndex &i)
{
    const QVariant valor = i.data(Qt::DisplayRole);
    if (const auto *d = qobject_cast<const QStyledItemDelegate *>(v->itemDelegateForIndex(i)))
        return d->displayText(valor, op.locale);
    return valor.toString();
}

bool EsCodigo(const QString &valor)
{
    if (valor.size() > LargoMaximoCodigo)
        return false;
    for (const QChar c : valor)
        if (c.isSpace())
            return false;
    return true;
}

// What the column's section gives beyond its cells: the indentation of a tree's first
// column, the grid line of a table.
int Sobra(const QAbstractItemView *v, int columna)
{
    if (const auto *t = qobject_cast<const QTreeView *>(v)) {
        const int tronco = t->header()->logicalIndex(qMax(0, t->treePosition()));
        return columna == tronco && t->rootIsDecorated() ? t->indentation() : 0;
    }
    if (const auto *t = qobject_cast<const QTableView *>(v))
        return t->showGrid() ? 1 : 0;
    return 0;
}

// The width a cell needs as its delegate draws it.
int AnchoCelda(const QAbstractItemView *v, const QStyleOptionViewItem &op, const QModelIndex &i)
{
    const QAbstractItemDelegate *d = v->itemDelegateForIndex(i);
    return d ? d->sizeHint(op, i).width() : 0;
}

bool Oculto(const QWidget *w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

// A column whose width the program and the user set (not one the header sizes itself).
bool Ajustable(const QHeaderView *h, int columna)
{
    const QHeaderView::ResizeMode m = h->sectionResizeMode(columna);
    return !h->isSectionHidden(columna) && h->sectionSize(columna) > 0
           && (m == QHeaderView::Interactive || m == QHeaderView::Fixed);
}

// Follows one view: measures its rows as they come (only the rows that came, the whole list
// after a reset or a removal) and widens its columns of codes just after.
class SeguidorValores final : public QObject {
public:
    explicit SeguidorValores(QAbstractItemView *vista) : QObject(vista), m_vista(vista)
    {
        if (QHeaderView *h = EncabezadoDeVista(vista)) {
            h->viewport()->installEventFilter(this);
            connect(h, &QHeaderView::sectionResized, this,
                    [this](int i, int viejo, int nuevo) { Redimensionada(i, viejo, nuevo); });
            connect(h, &QHeaderView::sectionCountChanged, this, [this] { Reiniciar(); });
        }
        Conectar();
        Aplicar();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // A drag on the header is the user's.
        if (e->type() == QEvent::MouseButtonPress)
            m_arrastre = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            m_arrastre = false;
        return false;
    }

private:
    struct Columna {
        bool conValor = false;
        bool palabras = false;  // a value that is no code: not a column of codes
        int necesario = 0;      // the widest cell, as measured quickly
        QPersistentModelIndex mayor;
    };

    void Conectar()
    {
        m_modelo = m_vista->model();
        if (!m_modelo)
            return;
        QAbstractItemModel *m = m_modelo;
        connect(m, &QAbstractItemModel::modelReset, this, [this] { Reiniciar(); });
        connect(m, &QAbstractItemModel::columnsInserted, this, [this] { Reiniciar(); });
        connect(m, &QAbstractItemModel::columnsRemoved, this, [this] { Reiniciar(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &padre, int primera, int ultima) {
            if (padre != m_vista->rootIndex())
                return;
            Medir(primera, ultima);
            Programar();
        });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this] {
            m_completo = true;
            if (m_modelo && m_modelo->rowCount(m_vista->rootIndex()) == 0)
                m_delUsuario.clear();
        });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &roles) {
                    static const QList<int> medidos = {Qt::DisplayRole, Qt::EditRole, Qt::FontRole, Qt::CheckStateRole,
                                                       Qt::DecorationRole};
                    if (a.parent() != m_vista->rootIndex())
                        return;
                    if (!roles.isEmpty()
                        && std::none_of(roles.begin(), roles.end(), [](int r) { return medidos.contains(r); }))
                        return;
                    Medir(a.row(), b.row());
                    Programar();
                });
    }

    // A new list: everything measured again, and the widths the user set forgotten.
    void Reiniciar()
    {
        m_completo = true;
        m_delUsuario.clear();
        Programar();
    }

    void Redimensionada(int i, int, int nuevo)
    {
        if (m_arrastre) {
            m_delUsuario.insert(i);
            return;
        }
        // The program set the column narrower than its values.
        if (i < m_columnas.size() && m_columnas[i].conValor && !m_columnas[i].palabras
            && nuevo < m_columnas[i].necesario + Sobra(m_vista, i))
            Programar();
    }

    void Programar()
    {
        if (m_pendiente)
            return;
        m_pendiente = true;
        QTimer::singleShot(0, this, [this] { Aplicar(); });
    }

    // A cell's width from its text's advance and what its kind of cell (column, font, check
    // box, icon) adds, measured once by the delegate.
    int AnchoRapido(const QStyleOptionViewItem &op, const QModelIndex &i, const QString &texto)
    {
        const QVariant fuenteCelda = i.data(Qt::FontRole);
        const QFont fuente = fuenteCelda.isValid() ? fuenteCelda.value<QFont>().resolve(op.font) : op.font;
        const QString clave = QString::number(i.column()) + QLatin1Char('|') + fuente.key() + QLatin1Char('|')
                              + (i.data(Qt::CheckStateRole).isValid() ? QLatin1Char('c') : QLatin1Char('-'))
                              + (i.data(Qt::DecorationRole).isValid() ? QLatin1Char('i') : QLatin1Char('-'));
        auto m = m_metricas.find(fuente.key());
        if (m == m_metricas.end())
            m = m_metricas.emplace(fuente.key(), QFontMetricsF(fuente)).first;
        const int avance = int(std::ceil(m->second.horizontalAdvance(texto)));
        auto e = m_extras.find(clave);
        if (e == m_extras.end())
            e = m_extras.insert(clave, AnchoCelda(m_vista, op, i) - avance);
        return avance + *e;
    }

    void Medir(int primera, int ultima)
    {
        if (m_completo || !m_modelo)
            return;
        const QModelIndex raiz = m_vista->rootIndex();
        const int columnas = m_modelo->columnCount(raiz);
        if (m_columnas.size() != columnas) {
            m_completo = true;
            return;
        }
        QStyleOptionViewItem op;
        AccesoVista::Opcion(m_vista, &op);
        for (int c = 0; c < columnas; ++c) {
            Columna &col = m_columnas[c];
            for (int f = primera; f <= ultima && !col.palabras; ++f) {
                const QModelIndex i = m_modelo->index(f, c, raiz);
                const QString texto = TextoCelda(m_vista, op, i);
                const QString valor = texto.trimmed();
                if (valor.isEmpty())
                    continue;
                if (!EsCodigo(valor)) {
                    col.palabras = true;
                    break;
                }
                col.conValor = true;
                if (const int a = AnchoRapido(op, i, texto); a > col.necesario) {
                    col.necesario = a;
                    col.mayor = i;
                }
            }
        }
    }

    void Aplicar()
    {
        m_pendiente = false;
        if (m_vista->model() != m_modelo) {
            if (m_modelo)
                disconnect(m_modelo, nullptr, this, nullptr);
            Conectar();
            m_completo = true;
        }
        QHeaderView *h = EncabezadoDeVista(m_vista);
        if (!m_modelo || !h || Oculto(h))
            return;
        if (m_completo) {
            m_completo = false;
            m_columnas = QVector<Columna>(m_modelo->columnCount(m_vista->rootIndex()));
            m_extras.clear();
            if (const int filas = m_modelo->rowCount(m_vista->rootIndex()); filas > 0)
                Medir(0, filas - 1);
        }
        QStyleOptionViewItem op;
        AccesoVista::Opcion(m_vista, &op);
        for (int c = 0; c < m_columnas.size() && c < h->count(); ++c) {
            const Columna &col = m_columnas[c];
            if (!col.conValor || col.palabras || m_delUsuario.contains(c) || !Ajustable(h, c))
                continue;
            int necesario = col.necesario;
            // The widest cell measured again exactly, as its delegate draws it.
            if (col.mayor.isValid())
                necesario = qMax(necesario, AnchoCelda(m_vista, op, col.mayor));
            necesario += Sobra(m_vista, c);
            if (necesario > h->sectionSize(c))
                h->resizeSection(c, necesario);
        }
    }

    QAbstractItemView *m_vista;
    QPointer<QAbstractItemModel> m_modelo;
    QVector<Columna> m_columnas;
    QHash<QString, int> m_extras;
    std::map<QString, QFontMetricsF> m_metricas;
    QSet<int> m_delUsuario;
    bool m_arrastre = false;
    bool m_pendiente = false;
    bool m_completo = true;
};

const char *const kValoresSeguidos = "q9ValoresSeguidos";

}  // namespace

QHeaderView *EncabezadoDeVista(const QAbstractItemView *vista)
{
    if (const auto *t = qobject_cast<const QTreeView *>(vista))
        return t->header();
    if (const auto *t = qobject_cast<const QTableView *>(vista))
        return t->horizontalHeader();
    return nullptr;
}

bool ColumnaDeCodigos(const QAbstractItemView *vista, int columna)
{
    const QAbstractItemModel *m = vista ? vista->model() : nullptr;
    if (!m)
        return false;
    QStyleOptionViewItem op;
    AccesoVista::Opcion(vista, &op);
    const QModelIndex raiz = vista->rootIndex();
    bool conValor = false;
    for (int f = 0; f < m->rowCount(raiz); ++f) {
        const QString valor = TextoCelda(vista, op, m->index(f, columna, raiz)).trimmed();
        if (valor.isEmpty())
            continue;
        if (!EsCodigo(valor))
            return false;
        conValor = true;
    }
    return conValor;
}

int AnchoValores(const QAbstractItemView *vista, int columna)
{
    const QAbstractItemModel *m = vista ? vista->model() : nullptr;
    if (!m)
        return 0;
    QStyleOptionViewItem op;
    AccesoVista::Opcion(vista, &op);
    const QModelIndex raiz = vista->rootIndex();
    int ancho = 0;
    for (int f = 0; f < m->rowCount(raiz); ++f) {
        const QModelIndex i = m->index(f, columna, raiz);
        if (!TextoCelda(vista, op, i).trimmed().isEmpty())
            ancho = qMax(ancho, AnchoCelda(vista, op, i));
    }
    return ancho > 0 ? ancho + Sobra(vista, columna) : 0;
}

void SeguirValoresColumnas(QAbstractItemView *vista)
{
    if (!vista || vista->property(kValoresSeguidos).toBool())
        return;
    vista->setProperty(kValoresSeguidos, true);
    new SeguidorValores(vista);
}

QStringList ValoresCortados(const QAbstractItemView *vista)
{
    QStringList r;
    const QHeaderView *h = EncabezadoDeVista(vista);
    const QAbstractItemModel *m = vista ? vista->model() : nullptr;
    if (!h || !m || Oculto(h))
        return r;
    QStyleOptionViewItem op;
    AccesoVista::Opcion(vista, &op);
    const QModelIndex raiz = vista->rootIndex();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
            continue;
        const int disponible = h->sectionSize(c) - Sobra(vista, c);
        int falta = 0;
        QString cortado;
        bool codigos = true;
        for (int f = 0; f < m->rowCount(raiz) && codigos; ++f) {
            const QModelIndex i = m->index(f, c, raiz);
            const QString valor = TextoCelda(vista, op, i).trimmed();
            if (valor.isEmpty())
                continue;
            codigos = EsCodigo(valor);
            if (const int a = AnchoCelda(vista, op, i) - disponible; codigos && a > falta) {
                falta = a;
                cortado = valor;
            }
        }
        if (codigos && falta > 0)
            r << QStringLiteral("%1, column %2 \"%3\": value \"%4\" cut (lacks %5 px)")
                     .arg(vista->objectName())
                     .arg(c)
                     .arg(m->headerData(c, Qt::Horizontal).toString(), cortado)
                     .arg(falta);
    }
    return r;
}

}  // namespace q9::core
