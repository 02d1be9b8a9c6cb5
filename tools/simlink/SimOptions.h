#pragma once
// What the main of every text-line simulator does around its own options:
// the common options with --temperature and --noise, the "temperature"
// control word, the links opened as the command line says, the event loop.

#include "SimConsole.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

class SimOptions
{
public:
    // Adds the options every simulator has to parser; the program adds its
    // own and processes the command line.
    SimOptions(QCommandLineParser &parser, const QString &description, const QString &temperatureHelp,
               const QString &noiseHelp)
        : m_parser(parser), m_temperature("temperature", temperatureHelp, "celsius"), m_noise("noise", noiseHelp, "amplitude")
    {
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        SimConsole::addCommonOptions(parser);
        parser.addOptions({m_temperature, m_noise});
    }

    // After processing: the starting temperature and noise given.
    template <class Sim>
    void apply(Sim &sim) const
    {
        if (m_parser.isSet(m_temperature))
            sim.setTemperature(m_parser.value(m_temperature).toDouble());
        if (m_parser.isSet(m_noise))
            sim.setNoise(m_parser.value(m_noise).toDouble());
    }

    // Opens the links and serves until "quit": the control word
    // "temperature", then the program's own (handler); 2 when a link failed.
    template <class Sim>
    int serve(Sim &sim, const SimConsole::Handler &handler) const
    {
        SimConsole console(&sim, [&sim, handler](const QString &word, const QString &arg) {
            if (word == "temperature") {
                sim.setTemperature(arg.toDouble());
                return true;
            }
            return handler(word, arg);
        });
        if (!console.start(m_parser))
            return 2;
        return QCoreApplication::exec();
    }

private:
    const QCommandLineParser &m_parser;
    const QCommandLineOption m_temperature;
    const QCommandLineOption m_noise;
};
