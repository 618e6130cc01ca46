#pragma once

#include <QDate>
#include <QDialog>
#include <QImage>

class AbridorCapturas;
class CajaFecha;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Entorno;

// The person dialog: registers one new person with his document, personal data and the
// photograph, signature and fingerprint handed over by the capture dialogs. Opened modally by the
// group-members dialog ("Nueva persona"); it always creates a new Personas row.
//
// Loading it clears the hand-off files of an earlier person. "Aceptar" validates; when a rule
// fails its message is shown and the dialog stays open with what was typed. Otherwise the person
// row and his stored images are written together (a failure leaves neither, says so, and keeps the
// dialog open) and the dialog closes with Accepted; personaGuardada() then tells what was written.
class FrmNMPersona final : public QDialog {
    Q_OBJECT
public:
    // picTemporal: the desktop snapshot painted behind the panel.
    FrmNMPersona(Entorno& entorno, AbridorCapturas& capturas, const QImage& picTemporal,
                 QWidget* padre = nullptr);

    struct PersonaGuardada {
        qint32 codigo = 0;
        QString nombre;
        QString documento;
    };
    // False when the dialog must not be shown: a hand-off file of an earlier person could not be
    // deleted (the operator has been told which). Shown anyway, its "Aceptar" refuses.
    bool cargado() const { return m_cargado; }

    // The person written by "Aceptar" (codigo 0 before).
    const PersonaGuardada& personaGuardada() const { return m_guardada; }

    // The age shown for a birth date on a given day: whole years, days / 365.25 rounded down.
    static int Edad(const QDate& nacimiento, const QDate& hoy);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir();
    void cargar();
    void mostrarEdad();
    void nuevaCiudad();
    void obtenerFoto();
    void obtenerFirma();
    void obtenerHuella();
    void mostrarArchivo(QLabel* destino, const QString& nombre);
    void aceptar();
    bool ValidarPersona();
    // Every text of the row fits its column of the catalog; otherwise the operator is told which
    // field, and nothing is written.
    bool anchosRespetados();
    QString textoSexo() const;
    QString textoSangre() const;
    void guardar();

    Entorno& m_entorno;
    AbridorCapturas& m_capturas;
    QImage m_picTemporal;
    PersonaGuardada m_guardada;
    bool m_cargado = true;
    QString m_errorCarga; // why it could not load
    int m_anchoDocumento = 0; // what the catalog's Personas.Documento takes; 0 any length

    QWidget* m_picFondo = nullptr;
    QLabel* m_lblCiudad = nullptr; // Label4 [5]
    QComboBox* m_comboDocumento = nullptr;
    QLineEdit* m_txtDocumento = nullptr;
    QLineEdit* m_txtNombre = nullptr;
    QComboBox* m_comboSexo = nullptr;
    CajaFecha* m_dtNac = nullptr;
    QLabel* m_lblEdad = nullptr;
    QComboBox* m_comboEstadoCivil = nullptr;
    QComboBox* m_comboSangre = nullptr;
    QComboBox* m_comboAnteojos = nullptr;
    QLineEdit* m_txtDomicilio = nullptr;
    QComboBox* m_comboCiudad = nullptr;
    QPushButton* m_cmdNCiudad = nullptr;
    QLineEdit* m_txtEmail = nullptr;
    QLineEdit* m_txtTelefono = nullptr;
    QLineEdit* m_txtCelular = nullptr;
    QLineEdit* m_txtOcupacion = nullptr;
    QLabel* m_imgFoto = nullptr;
    QLabel* m_imgFirma = nullptr;
    QLabel* m_imgHuella = nullptr;
    QLabel* m_imgSalir = nullptr;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
