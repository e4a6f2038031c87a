#include "app/console_texts.h"

#include "files/run_error.h"

namespace listvars {
namespace {

// This file is UTF-8, as its texts are.
constexpr struct {
  int number;
  std::string_view description;
} kDescriptions[] = {
    {kInvalidArgument, "demande refusée par le système"},
    {kOutOfMemory, "mémoire insuffisante"},
    {kBadFormat, "format refusé par le système"},
    {kChannelNotOpen, "fichier non ouvert"},
    {kFileNotFound, "fichier introuvable : inexistant ou mal orthographié"},
    {kWrongFileMode, "fichier ouvert dans l'autre sens"},
    {kChannelAlreadyOpen, "fichier déjà ouvert"},
    {kDeviceIoError, "erreur d'entrée-sortie du périphérique"},
    {kDiskFull, "disque plein, ou taille de fichier limite atteinte"},
    {kInputPastEnd, "listing vide, ou commençant par l'octet 26"},
    {kBadFileName,
     "nom vide, ou contenant * ou ?, ou un caractère absent de "
     "Windows-1252"},
    {kTooManyFiles, "trop de fichiers ouverts"},
    {kDeviceUnavailable, "périphérique indisponible"},
    {kPermissionDenied,
     "accès refusé, dossier, ou fichier utilisé par un autre programme"},
    {kDiskNotReady, "disque non prêt"},
    {kDiskMediaError,
     "erreur de lecture ou d'écriture du support, ou listing raccourci "
     "pendant sa lecture"},
    {kRenameAcrossDisks, "renommage d'un disque à un autre"},
    {kPathFileAccessError,
     "nom refusé par le système, ou qui n'est pas un fichier ordinaire"},
    {kPathNotFound, "chemin d'accès au fichier incorrect"},
    {kFirstFatalError, "erreur fatale du système"},
};

constexpr std::string_view kUnknown = "erreur inattendue";

}  // namespace

std::string_view errorDescriptionOf(int number) {
  for (const auto& entry : kDescriptions) {
    if (entry.number == number) return entry.description;
  }
  return kUnknown;
}

std::string errorLineOf(std::string_view fileName, int number) {
  return "listvars: " + std::string(fileName) + ": " +
         std::string(errorDescriptionOf(number)) + " (erreur " +
         std::to_string(number) + ")\n";
}

}  // namespace listvars
