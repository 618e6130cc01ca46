/*
 * Scores a candidate by comparing each key with the correct position of its question. It also
 * supplies the age and folder-numbering rules of the result records as plain functions on strings,
 * dates and numbers.
 */
#include "Calificacion.h"

#include "Numeros.h"

#include <cmath>

int Calificacion::posicionCorrecta(const QVector<bool>& correctas) {
    int posicion = 0;
    // Later correct answers overwrite earlier ones, so {false, true, true} gives 3.
    for (int i = 0; i < correctas.size(); ++i)
        if (correctas.at(i))
            posicion = i + 1;
    return posicion;
}

std::optional<int> Calificacion::valorTecla(const QString& tecla) {
    if (tecla.isEmpty())
        return 0;
    // Only a single ASCII digit counts: "7" gives 7, while "10" or "a" gives nothing.
    if (tecla.size() == 1 && tecla.at(0) >= QLatin1Char('0') && tecla.at(0) <= QLatin1Char('9'))
        return tecla.at(0).unicode() - '0';
    return std::nullopt;
}

QString Calificacion::valorIni(const QString& tecla) {
    // A key that is not a digit is stored as 0, though calificar still scores it wrong.
    return Numeros::ConSigno(valorTecla(tecla).value_or(0));
}

QString Calificacion::textoResultado(int bien, int preguntas) {
    if (preguntas <= 0)
        return QStringLiteral("Reprobado");
    // Example: 3 of 5 is exactly 60 % and passes; 2 of 4 is 50 % and fails.
    return double(bien) * 100.0 / double(preguntas) >= 60.0 ? QStringLiteral("Aprobado")
                                                            : QStringLiteral("Reprobado");
}

Calificacion::Resultado Calificacion::calificar(const QVector<int>& posicionesCorrectas,
                                                const QStringList& teclas) {
    Resultado r;
    for (int q = 0; q < posicionesCorrectas.size(); ++q) {
        // A question beyond the keys given is read as an empty key.
        const QString tecla = q < teclas.size() ? teclas.at(q) : QString();
        const std::optional<int> valor = valorTecla(tecla);
        if (valor && *valor == posicionesCorrectas.at(q))
            ++r.bien;
        else
            ++r.mal;
        r.valoresIni << valorIni(tecla);
    }
    r.texto = textoResultado(r.bien, int(posicionesCorrectas.size()));
    return r;
}

std::optional<int> Calificacion::edad(const QDate& nacimiento, const QDate& hoy) {
    if (!nacimiento.isValid() || !hoy.isValid())
        return std::nullopt;
    // Example: 3652 days give 9.998 and so 9 years. A birth date after hoy gives a negative age.
    return int(std::floor(double(nacimiento.daysTo(hoy)) / 365.25));
}

std::optional<qint64> Calificacion::siguienteNumero(const QString& contador) {
    const double n = Numeros::RedondearPar(Numeros::NumeroInicial(contador) + 1.0);
    // Written with ! so that a NaN also fails the range check.
    if (!(std::fabs(n) <= double(NumeroMaximo)))
        return std::nullopt;
    return qint64(n);
}

QString Calificacion::numeroCarpeta(const QString& prefijo, qint64 numero) {
    // The number is padded with zeros and its last 8 characters kept: 42 gives "00000042", and
    // 123456789 gives "23456789".
    return prefijo + (QStringLiteral("00000000000") + QString::number(numero)).right(8);
}

QString Calificacion::textoContador(qint64 numero) {
    return Numeros::ConSigno(numero);
}

QString Calificacion::descripcionCarpeta(const QDate& fecha) {
    return QStringLiteral("Teorico ") + fecha.toString(QStringLiteral("dd/MM/yyyy"));
}
