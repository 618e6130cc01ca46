#include "FrmInteligencia.h"
#include "AjusteTexto.h"
#include "Fondo.h"
#include "Formulario.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ArchivoIni.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Globales.h"
#include "HIDDLLInterface.h"
#include "LectorTeclas.h"
#include "MiembrosGrupo.h"
#include "Multimedia.h"
#include "RegistroResultados.h"
#include "Reloj.h"
#include "RemotosFueraDeLugar.h"
#include "SinCierreExterno.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

QFont fuente(const QString& familia, double puntos, bool negrita, bool cursiva = false) {
    // "Arial Black" is Arial's heaviest weight; where no such family is installed the Arial
    // substitute takes its place at that weight.
    const bool negra = familia == QLatin1String("Arial Black");
    QFont f(negra ? QStringLiteral("Arial") : familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    if (negra)
        f.setWeight(QFont::Black);
    f.setItalic(cursiva);
    return f;
}

// A shape with curved corners: an outline, or filled when a fill colour is given.
QFrame* figura(QWidget* padre, const char* nombre, const QRect& r, const QColor& relleno = QColor()) {
    auto* f = new QFrame(padre);
    f->setObjectName(QLatin1String(nombre));
    f->setGeometry(r);
    const QString fondo = relleno.isValid() ? relleno.name() : QStringLiteral("transparent");
    const QString borde = relleno.isValid() ? relleno.name() : QStringLiteral("black");
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                         .arg(QLatin1String(nombre), fondo, borde));
    return f;
}

// The question's and the answers' font, which a text too long for its place is drawn smaller than.
QFont fuenteTextos() {
    return fuente(QStringLiteral("Arial"), 21.75, true);
}

const QColor Rojo(192, 0, 0);
const QString TextoEspera = QStringLiteral("PRESIONE LA BARRA ESPACIADORA PARA COMENZAR");
const QString TextoFase = QStringLiteral("FASE DE EXAMEN");
const QString TituloGuardar = QStringLiteral("Guardar resultados");
// The answers panel measures in twips, like the rest of this screen: the template sits its own
// height above its design top, and each answer stands 20 twips (not pixels) below the one before.
constexpr int IzquierdaPlantillaTw = 1080;
constexpr int AltoPlantillaTw = 510;
constexpr int ArribaPlantillaTw = 180 - AltoPlantillaTw;
constexpr int SeparacionRespuestasTw = 20;
// Margin to the right of the answers, inside the panel.
constexpr int MargenRespuestasTw = 300;

// A position computed in twips, on the screen: the nearest pixel, halves to the even one.
int px(int twips) {
    return int(std::nearbyint(twips / 15.0));
}

} // namespace

FrmInteligencia::FrmInteligencia(Entorno& entorno, ReceptorHid& receptor, QVector<qint32> candidatos,
                                 qint32 codigoExamen, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), m_entorno(entorno), m_receptor(receptor),
      m_candidatos(std::move(candidatos)), m_codigoExamen(codigoExamen), m_cuenta(entorno.reloj) {
    SinCierreExterno::instalar(this);
    HidEventTarget = 2;
    construir();

    // The station file only moves the title; its contents are never read.
    const QFileInfo estacionArchivo(m_entorno.estacion.aLocal(QStringLiteral("C:\\ZunderKalo.ini")));
    if (estacionArchivo.exists() && estacionArchivo.isFile()) {
        m_label2->hide();
        m_label3->move(m_label2->x(), m_label3->y());
    }

    connect(&m_cuenta, &CuentaRegresiva::numeroCambiado, this,
            [this](int numero) { m_lblTiempo->setText(QString::number(numero)); });
    connect(&m_cuenta, &CuentaRegresiva::terminada, this, &FrmInteligencia::finDePregunta);

    m_enlace.abrir(m_receptor, this);
    // The receiver's first notices (one already attached) arrive through the event queue right
    // after the link opens; the state is shown once they have had time to be handled.
    QTimer::singleShot(100, this, &FrmInteligencia::mostrarEstado);
}

FrmInteligencia::~FrmInteligencia() {
    m_enCurso = false;
    m_enlace.cerrar();
}

void FrmInteligencia::construir() {
    setObjectName(QStringLiteral("FrmInteligencia"));
    ColorDeFondo(this, QColor(165, 165, 229));
    resize(12135 / 15 + 20, 7515 / 15 + 705 / 15 + 945 / 15 + 20);
    // Without a window manager nobody maximizes the dialog: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_picture2 = new QWidget(this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    ColorDeFondo(m_picture2, QColor(64, 64, 64));
    m_label2 = Etiqueta(m_picture2, "Label2", Twips(240, -120, 3780, 735), QStringLiteral("ZUNDERBALK"),
                        fuente(QStringLiteral("Arial Black"), 26.25, true, true), Rojo);
    m_label3 = Etiqueta(m_picture2, "Label3", Twips(6870, 90, 4140, 435), QStringLiteral("# Cuestionario #"),
                        fuente(QStringLiteral("Arial Black"), 14.25, false), Qt::white);
    m_lblEstado = Etiqueta(m_picture2, "lblEstado", Twips(2130, 480, 1905, 195), QString(),
                           fuente(QStringLiteral("MS Sans Serif"), 8.25, true), Rojo);

    m_picFondo = new QFrame(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->resize(11895 / 15, 7515 / 15);
    m_picFondo->setFrameShape(QFrame::Box);
    ColorDeFondo(m_picFondo, QColor(165, 165, 229));

    m_lblPregunta =
        Etiqueta(m_picFondo, "LblPregunta", Twips(240, 690, 7035, 3645), QString(), fuenteTextos(), Qt::red);
    m_lblPregunta->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblPregunta->setWordWrap(true);
    m_imgPregunta = new QLabel(m_picFondo);
    m_imgPregunta->setObjectName(QStringLiteral("ImgPregunta"));
    m_imgPregunta->setGeometry(Twips(7890, 360, 3645, 3615));
    m_imgPregunta->setScaledContents(true);
    m_shape1 = figura(m_picFondo, "Shape1", Twips(7620, 90, 4155, 4185));
    m_shpTiempo = figura(m_picFondo, "ShpTiempo", Twips(11190, 3780, 675, 585), QColor(255, 224, 192));
    m_shpTiempo->hide();
    m_lblTiempo = Etiqueta(m_picFondo, "LblTiempo", Twips(11280, 3900, 495, 345), QString(),
                           fuente(QStringLiteral("MS Sans Serif"), 13.5, true), Qt::red);
    m_lblTiempo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblTiempo->hide();

    m_picRespuestas = new QWidget(m_picFondo);
    m_picRespuestas->setObjectName(QStringLiteral("PicRespuestas"));
    m_picRespuestas->setGeometry(Twips(-120, 4410, 12135, 3105));
    ColorDeFondo(m_picRespuestas, QColor(224, 224, 224));
    m_shape2 = figura(m_picRespuestas, "Shape2", Twips(8760, 60, 3105, 2955));
    m_imgRespuesta = new QLabel(m_picRespuestas);
    m_imgRespuesta->setObjectName(QStringLiteral("ImgRespuesta"));
    m_imgRespuesta->setGeometry(Twips(9570, 240, 1575, 2595));
    m_imgRespuesta->setScaledContents(true);
    m_lblRespuestaPlantilla =
        Etiqueta(m_picRespuestas, "LblRespuesta",
                 QRect(px(IzquierdaPlantillaTw), px(ArribaPlantillaTw), 2505 / 15, px(AltoPlantillaTw)),
                 QStringLiteral("No contesta"), fuenteTextos(), Qt::blue);
    m_lblRespuestaPlantilla->setProperty("Index", 0);
    m_lblRespuestaPlantilla->hide();

    m_picture3 = new QWidget(this);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    ColorDeFondo(m_picture3, palette().color(QPalette::Base));
    m_lblTitulo =
        Etiqueta(m_picture3, "LblTitulo", Twips(240, 240, 9435, 450), TextoEspera,
                 fuente(QStringLiteral("Arial Black"), 15.75, false), palette().color(QPalette::WindowText));
    m_picture1 = new QWidget(m_picture3);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(0, 90 / 15, 1695 / 15, 825 / 15);
    m_command3 = new QPushButton(QStringLiteral("Reiniciar"), m_picture1);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setGeometry(Twips(60, 30, 1635, 345));
    m_command4 = new QPushButton(QStringLiteral("Volver al menú"), m_picture1);
    m_command4->setObjectName(QStringLiteral("Command4"));
    m_command4->setGeometry(Twips(60, 330, 1635, 345));
    // The dialog takes every key first: neither Space nor Enter may press a button behind the
    // operator's back while a run is on.
    for (QPushButton* b : {m_command3, m_command4}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(m_command4, &QPushButton::clicked, this, &FrmInteligencia::reject);
    setFocusPolicy(Qt::StrongFocus);
    ubicar();
}

void FrmInteligencia::ubicar() {
    const int ancho = width();
    m_picture2->setGeometry(0, 0, ancho, 705 / 15);
    m_picture3->setGeometry(0, height() - 945 / 15, ancho, 945 / 15);
    // Centred on the whole inner area, the bars included.
    m_picFondo->move(ancho / 2 - m_picFondo->width() / 2, height() / 2 - m_picFondo->height() / 2);
    m_picture1->move(m_picture3->width() - int(1.2 * m_picture1->width()), m_picture1->y());
}

void FrmInteligencia::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    ubicar();
    if (m_preguntaActual < 0 && !m_enCurso)
        m_lblPregunta->clear();
}

void FrmInteligencia::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    ubicar();
    setFocus();
}

void FrmInteligencia::mostrarEstado() {
    m_lblEstado->setText(m_conectado ? QStringLiteral("Dispositivo conectado")
                                     : QStringLiteral("Dispositivo desconectado"));
    // The design width fits the original's narrower font: the state is never cut.
    m_lblEstado->resize(std::max(1905 / 15, m_lblEstado->sizeHint().width()), m_lblEstado->height());
}

void FrmInteligencia::OnPlugged(qint32 pHandle) {
    if (m_receptor.esReceptor(pHandle)) {
        m_conectado = true;
        mostrarEstado();
    }
}

void FrmInteligencia::OnUnplugged(qint32 pHandle) {
    if (m_receptor.esReceptor(pHandle)) {
        m_conectado = false;
        mostrarEstado();
    }
}

void FrmInteligencia::OnChanged() {
    m_receptor.SetReadNotify(m_receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), true);
}

void FrmInteligencia::OnRead(qint32 pHandle) {
    if (!m_receptor.Read(pHandle, m_inputReport) || !m_enCurso)
        return;
    const QString aviso =
        LectorTeclas::aplicar(m_inputReport, int(m_candidatos.size()), m_preguntaActual, m_tablaTeclas);
    if (!aviso.isNull())
        m_lblTitulo->setText(aviso);
}

void FrmInteligencia::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Space:
        // A held bar repeats: within a question's first second each repeat only starts its
        // countdown over, so holding it never skips a question.
        if (m_enCurso) {
            if (!m_guardando)
                m_cuenta.espacio();
        } else {
            comenzar();
        }
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void FrmInteligencia::comenzar() {
    if (m_candidatos.size() > MaximoCandidatos) {
        m_entorno.dialogos.aviso(
            this,
            QStringLiteral("El grupo tiene %1 evaluados y el receptor atiende como máximo %2 "
                           "controles. Divida el grupo para tomar el examen.")
                .arg(m_candidatos.size())
                .arg(MaximoCandidatos),
            Dialogos::Icono::Exclamacion);
        return;
    }
    if (!remotosEnSuLugar())
        return;
    // The whole exam is read before the first question, so nothing waits on the database while
    // the candidates answer.
    try {
        m_preguntas = Cuestionario::cargar(m_entorno.de1, m_codigoExamen);
    } catch (const ErrorBaseDatos& e) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo leer el examen: ") + e.mensaje(),
                                 Dialogos::Icono::Critico);
        return;
    }
    m_enCurso = true;
    m_imgPregunta->clear();
    m_imgRespuesta->clear();
    m_shpTiempo->show();
    m_lblTiempo->show();
    m_lblTiempo->setText(QStringLiteral("20"));
    m_lblTitulo->setText(TextoFase);
    m_tablaTeclas.dimensionar(int(m_candidatos.size()), int(m_preguntas.size()));
    m_preguntaActual = -1;
    if (m_preguntas.isEmpty()) {
        GuardarResultados();
        return;
    }
    m_preguntaActual = 0;
    mostrarPregunta();
}

bool FrmInteligencia::remotosEnSuLugar() {
    if (m_grupo == 0)
        return true;
    // Read at every start, so that numbers stored by another station meanwhile count too.
    QVector<RemotoFueraDeLugar> fuera;
    try {
        fuera = RemotosFueraDeLugar(m_candidatos, CargarMiembrosGrupo(m_entorno.de1, m_grupo));
    } catch (const ErrorBaseDatos& e) {
        m_entorno.dialogos.aviso(
            this, QStringLiteral("No se pudieron leer los controles del grupo: ") + e.mensaje(),
            Dialogos::Icono::Critico);
        return false;
    }
    if (fuera.isEmpty())
        return true;
    QStringList lineas;
    for (const RemotoFueraDeLugar& r : fuera)
        lineas << QStringLiteral("%1: control guardado %2, responde en el control %3")
                      .arg(r.nombre, QString::number(r.guardado), QString::number(r.lugar));
    const QString texto =
        QStringLiteral(
            "Estos evaluados tienen guardado un control que no es el de su lugar en la lista:\n\n") +
        lineas.join(QLatin1Char('\n')) +
        QStringLiteral("\n\nCada evaluado responde en el control de su lugar en la lista. Si comienza, "
                       "sus respuestas se tomarán de esos controles.\n\n"
                       "¿Desea comenzar el examen de todos modos?");
    // Space starts the run and may still be down: only an explicit Yes starts it.
    return m_entorno.dialogos.preguntar(this, texto, Dialogos::Botones::SiNo, Dialogos::Icono::Exclamacion,
                                        QStringLiteral("Advertencia!"),
                                        Dialogos::Respuesta::No) == Dialogos::Respuesta::Si;
}

void FrmInteligencia::quitarRespuestas() {
    qDeleteAll(m_lblRespuestas);
    m_lblRespuestas.clear();
}

void FrmInteligencia::cargarImagen(const QByteArray& foto) {
    // Decoded in memory; the format comes from the bytes (the editor stores bitmaps).
    QImage imagen;
    if (!foto.isNull()) {
        QBuffer buffer;
        buffer.setData(foto);
        buffer.open(QIODevice::ReadOnly);
        QImageReader lector(&buffer);
        lector.setDecideFormatFromContent(true);
        imagen = lector.read();
    } else {
        imagen = CargarImagen(m_entorno.estacion.enPrograma(QStringLiteral("\\Pregunta.jpg")));
    }
    if (imagen.isNull())
        m_imgPregunta->clear();
    else
        m_imgPregunta->setPixmap(QPixmap::fromImage(imagen));
}

QRect FrmInteligencia::zonaRespuestas() const {
    // The part of the answers panel that the question panel's border leaves in view.
    const QRect panel = m_picRespuestas->geometry();
    const QRect visible = panel.intersected(m_picFondo->contentsRect()).translated(-panel.topLeft());
    // From the first answer's design place down, and the design's right margin short of the
    // picture frame, so that no answer runs under it.
    const QPoint desde(
        px(IzquierdaPlantillaTw),
        std::max(visible.top(), px(ArribaPlantillaTw + AltoPlantillaTw + SeparacionRespuestasTw)));
    const QPoint hasta(m_shape2->x() - px(MargenRespuestasTw) - 1, visible.bottom());
    return QRect(desde, hasta);
}

void FrmInteligencia::mostrarPregunta() {
    const Cuestionario::Pregunta& p = m_preguntas.at(m_preguntaActual);
    quitarRespuestas();
    m_lblPregunta->setFont(
        AjusteTexto::fuenteQueCabe(p.texto, fuenteTextos(), m_lblPregunta->contentsRect().size()));
    m_lblPregunta->setText(p.texto);
    m_lblPregunta->setProperty("Tag", p.tiempo.isNull() ? QString() : p.tiempo.toString());
    m_imgRespuesta->clear();
    cargarImagen(p.foto);

    // Laid out in twips and only then put on pixels, so that the rounding does not add up. The
    // design width (the panel's less 300) forgot the labels' own left: they end 300 twips short
    // of the panel's right edge instead of running past it.
    const int anchoPanelTw = m_picRespuestas->width() * 15;
    const int anchoTw = anchoPanelTw - MargenRespuestasTw - IzquierdaPlantillaTw;
    int arribaTw = ArribaPlantillaTw;
    QVector<QRect> comoDiseno;
    for (int i = 0; i < p.respuestas.size(); ++i) {
        arribaTw += AltoPlantillaTw + SeparacionRespuestasTw;
        comoDiseno << QRect(px(IzquierdaPlantillaTw), px(arribaTw), px(anchoTw), px(AltoPlantillaTw));
    }
    const AjusteTexto::Respuestas ubicadas = AjusteTexto::ubicarRespuestas(
        p.respuestas, m_lblRespuestaPlantilla->font(), comoDiseno, zonaRespuestas());
    for (int i = 0; i < p.respuestas.size(); ++i) {
        auto* l = new QLabel(p.respuestas.at(i), m_picRespuestas);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("LblRespuesta"));
        l->setProperty("Index", i + 1);
        l->setFont(ubicadas.fuente);
        l->setPalette(m_lblRespuestaPlantilla->palette());
        if (ubicadas.ajustadas) {
            // Read from its first line, even where the floor size cannot show it whole.
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        l->setGeometry(ubicadas.lugares.at(i));
        l->show();
        l->raise();
        m_lblRespuestas << l;
    }
    m_lblRespuestaPlantilla->hide();
    m_lblPregunta->show();
    m_lblTitulo->setText(TextoFase);
    m_cuenta.iniciar(CuentaRegresiva::tiempoEfectivo(p.tiempo));
}

void FrmInteligencia::finDePregunta() {
    if (!m_enCurso || m_preguntaActual < 0)
        return;
    reproducirSonido();
    for (QLabel* l : m_lblRespuestas)
        l->hide();
    m_lblPregunta->hide();
    if (m_preguntaActual + 1 < m_preguntas.size()) {
        ++m_preguntaActual;
        mostrarPregunta();
    } else {
        GuardarResultados();
    }
}

void FrmInteligencia::GuardarResultados() {
    m_guardando = true;
    // Reports from now on belong to no question.
    m_preguntaActual = -1;
    m_cuenta.detener();
    m_lblTitulo->setText(QStringLiteral("GUARDANDO REGISTROS..."));

    // Scored against the questions as the candidates saw them.
    RegistroResultados registro(m_entorno.de1, m_entorno.ini, m_entorno.reloj, m_codigoExamen,
                                ResponsableActual);
    QVector<int> correctas;
    for (const Cuestionario::Pregunta& p : m_preguntas)
        correctas << p.posicionCorrecta;
    registro.usarExamen(correctas);
    registro.calificar(m_candidatos, m_tablaTeclas);
    bool abandonado = false;
    while (!registro.guardarPendientes()) {
        // Here the answer that loses nothing is Yes: Esc or a stray key tries again.
        if (m_entorno.dialogos.preguntar(this, textoReintento(registro), Dialogos::Botones::SiNo,
                                         Dialogos::Icono::Critico, TituloGuardar,
                                         Dialogos::Respuesta::Si) != Dialogos::Respuesta::Si) {
            abandonado = true;
            break;
        }
    }
    // What is not in the database must not go unrecorded: the operator gets it to note down.
    if (abandonado)
        m_entorno.dialogos.aviso(this, textoNoGuardados(registro), Dialogos::Icono::Exclamacion,
                                 TituloGuardar);
    else if (!registro.copiasIniEscritas())
        m_entorno.dialogos.aviso(
            this,
            QStringLiteral("No se pudo escribir la copia de las respuestas en el archivo de "
                           "configuración."),
            Dialogos::Icono::Exclamacion, TituloGuardar);
    m_guardando = false;
    accept();
}

namespace {

QString nombreEvaluado(int posicion, qint32 codigo) {
    return QStringLiteral("Evaluado %1 (código %2)").arg(posicion).arg(codigo);
}

} // namespace

QString FrmInteligencia::textoReintento(const RegistroResultados& registro) const {
    // The pending candidates under each failure, in the order they first appear: after a lost link
    // one cause stands for all of them.
    QStringList causas;
    QHash<QString, QStringList> porCausa;
    QStringList guardados;
    int pendientes = 0;
    const auto& lista = registro.candidatos();
    for (int i = 0; i < lista.size(); ++i) {
        const RegistroResultados::Candidato& c = lista.at(i);
        if (c.estado == RegistroResultados::Estado::Guardado) {
            guardados << nombreEvaluado(i + 1, c.codigoPersona);
        } else if (c.estado == RegistroResultados::Estado::Pendiente) {
            ++pendientes;
            if (!porCausa.contains(c.error))
                causas << c.error;
            porCausa[c.error] << nombreEvaluado(i + 1, c.codigoPersona);
        }
    }
    QString texto =
        QStringLiteral("No se pudieron guardar los resultados de %1 evaluado(s).").arg(pendientes);
    for (const QString& causa : causas)
        texto += QStringLiteral("\n\n") + causa + QStringLiteral("\n") +
                 porCausa.value(causa).join(QStringLiteral(", ")) + QLatin1Char('.');
    texto += guardados.isEmpty() ? QStringLiteral("\n\nNingún evaluado quedó guardado.")
                                 : QStringLiteral("\n\nGuardados: ") + guardados.join(QStringLiteral(", ")) +
                                       QLatin1Char('.');
    // Giving up leaves those results out of the database: the operator must know before he answers.
    texto += QStringLiteral("\n\n¿Desea intentar guardar de nuevo los que faltan?\n"
                            "Si responde No, sus resultados no quedarán en la base de datos: se le "
                            "mostrarán para que los anote.");
    return texto;
}

QString FrmInteligencia::textoNoGuardados(const RegistroResultados& registro) const {
    QString texto = QStringLiteral("Estos resultados no quedaron guardados en la base de datos; anótelos:\n");
    const auto& lista = registro.candidatos();
    for (int i = 0; i < lista.size(); ++i) {
        const RegistroResultados::Candidato& c = lista.at(i);
        if (c.estado != RegistroResultados::Estado::Pendiente)
            continue;
        QStringList teclas;
        for (int q = 0; q < registro.preguntas(); ++q) {
            const QString tecla = m_tablaTeclas.celda(i, q);
            teclas << (tecla.isEmpty() ? QStringLiteral("-") : tecla);
        }
        texto += QStringLiteral("\n%1: %2, %3 correcta(s) y %4 incorrecta(s); teclas %5.")
                     .arg(nombreEvaluado(i + 1, c.codigoPersona), c.resultado.texto)
                     .arg(c.resultado.bien)
                     .arg(c.resultado.mal)
                     .arg(teclas.join(QStringLiteral(" ")));
    }
    texto += registro.copiasIniEscritas()
                 ? QStringLiteral("\n\nLas teclas de cada evaluado quedan también en el archivo de "
                                  "configuración, sección \"Evaluado\" seguida de su número en la lista, "
                                  "hasta el próximo examen.")
                 : QStringLiteral("\n\nNo se pudo escribir la copia de las respuestas en el archivo de "
                                  "configuración: este aviso es el único registro de ellas.");
    return texto;
}

void FrmInteligencia::terminarCorrida() {
    m_enCurso = false;
    m_preguntaActual = -1;
    m_cuenta.detener();
}

void FrmInteligencia::reject() {
    if (m_guardando)
        return;
    if (m_enCurso) {
        // An interrupted run writes nothing; a slip of the finger must not end it for the group.
        m_cuenta.pausar();
        // Space is the key the operator presses all through a run: it must not answer Yes here.
        const auto r = m_entorno.dialogos.preguntar(
            this,
            QStringLiteral("El examen está en curso. Si vuelve al menú no se guardará ningún resultado.\n\n"
                           "¿Desea abandonar el examen?"),
            Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Advertencia!"),
            Dialogos::Respuesta::No);
        if (r != Dialogos::Respuesta::Si) {
            m_cuenta.reanudar();
            return;
        }
    }
    QDialog::reject();
}

void FrmInteligencia::done(int resultado) {
    terminarCorrida();
    m_enlace.cerrar();
    QDialog::done(resultado);
}

void FrmInteligencia::reproducirSonido() {
    ReproducirSonido(m_entorno.sonido, m_entorno.estacion, QStringLiteral("Bien.wav"));
}
