<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CoreText</name>
    <message>
        <source>Error Message</source>
        <translation>Message d&apos;erreur</translation>
    </message>
    <message>
        <source>No Response from Datalogger</source>
        <translation>Aucune réponse de l&apos;enregistreur</translation>
    </message>
    <message>
        <source>COM port used by another application</source>
        <translation>Port COM utilisé par une autre application</translation>
    </message>
    <message>
        <source>Communication Error. Check PC baud rate setting, please.</source>
        <translation>Erreur de communication. Vérifiez la vitesse du port du PC.</translation>
    </message>
    <message>
        <source>Commands with no response</source>
        <translation>Commandes sans réponse</translation>
    </message>
    <message>
        <source>No such device: %1. %2</source>
        <translation>Périphérique introuvable : %1. %2</translation>
    </message>
    <message>
        <source>No serial ports were found on this computer.</source>
        <translation>Aucun port série n&apos;a été trouvé sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Serial ports on this computer: %1.</source>
        <translation>Ports série de cet ordinateur : %1.</translation>
    </message>
    <message>
        <source>The PC COM port names no serial device. %1</source>
        <translation>Le port COM du PC ne désigne aucun périphérique série. %1</translation>
    </message>
    <message>
        <source>Permission denied on %1.</source>
        <translation>Accès refusé à %1.</translation>
    </message>
    <message>
        <source>Permission denied on %1: it belongs to group %2, and user %3 is not in it. Add it with: sudo usermod -aG %2 %3, then log out and in again.</source>
        <translation>Accès refusé à %1 : il appartient au groupe %2, dont l&apos;utilisateur %3 ne fait pas partie. Ajoutez-le avec : sudo usermod -aG %2 %3, puis fermez la session et rouvrez-la.</translation>
    </message>
    <message>
        <source>Permission denied on %1: user %2 is in group %3, but this login session does not have it yet. Log out and in again (or run: newgrp %3).</source>
        <translation>Accès refusé à %1 : l&apos;utilisateur %2 fait partie du groupe %3, mais cette session ne le connaît pas encore. Fermez la session et rouvrez-la (ou lancez : newgrp %3).</translation>
    </message>
    <message>
        <source>Permission denied on %1 (group %2, mode %3).</source>
        <translation>Accès refusé à %1 (groupe %2, mode %3).</translation>
    </message>
    <message>
        <source>%1 is held by another program, which this user cannot see (sudo fuser -v %1 shows it).</source>
        <translation>%1 est occupé par un autre programme, invisible pour cet utilisateur (sudo fuser -v %1 l&apos;affiche).</translation>
    </message>
    <message>
        <source>%1 is held by %2.</source>
        <translation>%1 est occupé par %2.</translation>
    </message>
    <message>
        <source>this program itself (process %1)</source>
        <translation>ce programme lui-même (processus %1)</translation>
    </message>
    <message>
        <source>process %1 (%2)</source>
        <translation>le processus %1 (%2)</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>le processus %1</translation>
    </message>
    <message>
        <source>The device %1 failed: unplugged, or no hardware behind it.</source>
        <translation>Le périphérique %1 ne répond plus : débranché, ou sans matériel derrière.</translation>
    </message>
    <message>
        <source>ModemManager is running and probes USB modem ports such as %1; make it leave the logger alone with a udev rule in %2: %3 (then: %4).</source>
        <translation>ModemManager est actif et sonde les ports de modem USB tels que %1 ; empêchez-le de toucher à l&apos;enregistreur avec une règle udev dans %2 : %3 (puis : %4).</translation>
    </message>
    <message>
        <source>Not allowed character.</source>
        <translation>Caractère non autorisé.</translation>
    </message>
    <message>
        <source>Use only letters a..z, A..Z, numbers 0..9 or &quot;_&quot;.</source>
        <translation>Utilisez uniquement les lettres a..z, A..Z, les chiffres 0..9 ou « _ ».</translation>
    </message>
    <message>
        <source>Use only letters a..z, A..Z, numbers 0..9 or [ ].</source>
        <translation>Utilisez uniquement les lettres a..z, A..Z, les chiffres 0..9 ou [ ].</translation>
    </message>
    <message>
        <source>Use only numbers 0..9.</source>
        <translation>Utilisez uniquement les chiffres 0..9.</translation>
    </message>
    <message>
        <source>Use only numbers 0..9, sign and exponent.</source>
        <translation>Utilisez uniquement les chiffres 0..9, le signe et l&apos;exposant.</translation>
    </message>
    <message>
        <source>Use only numbers 0..9 or decimal point.</source>
        <translation>Utilisez uniquement les chiffres 0..9 ou le point décimal.</translation>
    </message>
    <message>
        <source>First character must be a letter a..z, A..Z.</source>
        <translation>Le premier caractère doit être une lettre a..z, A..Z.</translation>
    </message>
    <message>
        <source>Input too long.</source>
        <translation>Saisie trop longue.</translation>
    </message>
    <message>
        <source>Maximum %1 characters allowed.</source>
        <translation>%1 caractères au maximum.</translation>
    </message>
    <message>
        <source>Range %1 allowed</source>
        <translation>Plage autorisée : %1</translation>
    </message>
    <message>
        <source>Enter an integer.</source>
        <translation>Saisissez un nombre entier.</translation>
    </message>
    <message>
        <source>Enter a positive integer.</source>
        <translation>Saisissez un nombre entier positif.</translation>
    </message>
    <message>
        <source>Enter an integer between 0 and 255.</source>
        <translation>Saisissez un nombre entier entre 0 et 255.</translation>
    </message>
    <message>
        <source>Enter a number.</source>
        <translation>Saisissez un nombre.</translation>
    </message>
    <message>
        <source>cannot open %1: not a regular file</source>
        <translation>impossible d&apos;ouvrir %1 : ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>impossible d&apos;ouvrir %1 : %2</translation>
    </message>
    <message>
        <source>cannot create a file in %1: %2</source>
        <translation>impossible de créer un fichier dans %1 : %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>impossible de créer %1 : %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>impossible de remplacer %1 : %2</translation>
    </message>
    <message>
        <source>cannot restrict %1: %2</source>
        <translation>impossible de restreindre l&apos;accès à %1 : %2</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>impossible de lire %1</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>no folder for backups (neither XDG_DATA_HOME nor HOME is set)</source>
        <translation>aucun dossier pour les sauvegardes (ni XDG_DATA_HOME ni HOME n&apos;est défini)</translation>
    </message>
    <message>
        <source>%1: not a valid snapshot: the top level must be an object</source>
        <translation>%1 : instantané non valide : le niveau supérieur doit être un objet</translation>
    </message>
    <message>
        <source>%1: not a valid snapshot: %2</source>
        <translation>%1 : instantané non valide : %2</translation>
    </message>
    <message>
        <source>%1 must be an array of texts</source>
        <translation>%1 doit être un tableau de textes</translation>
    </message>
    <message>
        <source>%1 must be an object</source>
        <translation>%1 doit être un objet</translation>
    </message>
    <message>
        <source>%1 must be an array of %2 entries</source>
        <translation>%1 doit être un tableau de %2 entrées</translation>
    </message>
    <message>
        <source>%1 must have %2 entries, not %3</source>
        <translation>%1 doit avoir %2 entrées, et non %3</translation>
    </message>
    <message>
        <source>%1 must be a number</source>
        <translation>%1 doit être un nombre</translation>
    </message>
    <message>
        <source>%1 is out of the range of a 32-bit float</source>
        <translation>%1 sort de la plage d&apos;un réel 32 bits</translation>
    </message>
    <message>
        <source>%1 must be a text</source>
        <translation>%1 doit être un texte</translation>
    </message>
    <message>
        <source>%1 must be 0 or 1</source>
        <translation>%1 doit valoir 0 ou 1</translation>
    </message>
    <message>
        <source>%1 must be a 32-bit integer</source>
        <translation>%1 doit être un entier 32 bits</translation>
    </message>
    <message>
        <source>%1 must be an unsigned 32-bit integer</source>
        <translation>%1 doit être un entier 32 bits non signé</translation>
    </message>
    <message>
        <source>%1 must be an integer 0..255</source>
        <translation>%1 doit être un entier de 0 à 255</translation>
    </message>
    <message>
        <source>A transfer with the logger is running. Try again when it has finished.</source>
        <translation>Un transfert avec l&apos;enregistreur est en cours. Réessayez quand il sera terminé.</translation>
    </message>
    <message>
        <source>not in file</source>
        <translation>absent du fichier</translation>
    </message>
    <message>
        <source>(changed)</source>
        <translation>(modifié)</translation>
    </message>
    <message>
        <source>(same)</source>
        <translation>(identique)</translation>
    </message>
    <message>
        <source>SetupFiles (*.txt)</source>
        <translation>Fichiers de configuration (*.txt)</translation>
    </message>
    <message>
        <source>Snapshots (*.json)</source>
        <translation>Instantanés (*.json)</translation>
    </message>
    <message>
        <source>No answer — the logger may have left service mode</source>
        <translation>Pas de réponse — l&apos;enregistreur a peut-être quitté le mode service</translation>
    </message>
    <message>
        <source>cannot replace %1: not a regular file</source>
        <translation>impossible de remplacer %1 : ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>cannot save through %1: it is a link owned by another user</source>
        <translation>impossible d&apos;enregistrer via %1 : ce lien appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>%1 has more than %2 entries</source>
        <translation>%1 a plus de %2 entrées</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters</source>
        <translation>%1 dépasse %2 caractères</translation>
    </message>
    <message>
        <source>larger than %1 MB</source>
        <translation>plus de %1 Mo</translation>
    </message>
    <message>
        <source>nested deeper than %1 levels</source>
        <translation>imbrication sur plus de %1 niveaux</translation>
    </message>
    <message>
        <source>more than %1 values</source>
        <translation>plus de %1 valeurs</translation>
    </message>
    <message>
        <source>%1 refused the connection: no serial server listens there.</source>
        <translation>%1 a refusé la connexion : aucun serveur série n&apos;écoute à cette adresse.</translation>
    </message>
    <message>
        <source>%1 did not answer within 5 s.</source>
        <translation>%1 n&apos;a pas répondu en 5 s.</translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2.</source>
        <translation>%1 est injoignable : %2.</translation>
    </message>
    <message>
        <source>The host %1 is not known: %2.</source>
        <translation>L&apos;hôte %1 est inconnu : %2.</translation>
    </message>
    <message>
        <source>The name %1 could not be looked up (%2): %3.</source>
        <translation>Le nom %1 n&apos;a pas pu être résolu (%2) : %3.</translation>
    </message>
    <message>
        <source>The name %1 was not resolved within 5 s: %2.</source>
        <translation>Le nom %1 n&apos;a pas été résolu en 5 s : %2.</translation>
    </message>
    <message>
        <source>The server at %1 does not speak RFC 2217 (it did not take the COM-PORT-OPTION within 2 s); if it is a raw TCP port, use socket://%1.</source>
        <translation>Le serveur %1 ne parle pas RFC 2217 (il n&apos;a pas accepté l&apos;option COM-PORT-OPTION en 2 s) ; si c&apos;est un port TCP brut, utilisez socket://%1.</translation>
    </message>
    <message>
        <source>The server at %1 did not confirm the line settings within 2 s (RFC 2217); if it is a raw TCP port, use socket://%1.</source>
        <translation>Le serveur %1 n&apos;a pas confirmé les réglages de la ligne en 2 s (RFC 2217) ; si c&apos;est un port TCP brut, utilisez socket://%1.</translation>
    </message>
    <message>
        <source>The serial server at %1 set %2.</source>
        <translation>Le serveur série %1 a réglé %2.</translation>
    </message>
    <message>
        <source>another program is connected to this serial server (%1).</source>
        <translation>un autre programme est connecté à ce serveur série (%1).</translation>
    </message>
    <message>
        <source>another program is connected to this serial server (%1): it said &quot;%2&quot; and closed the connection.</source>
        <translation>un autre programme est connecté à ce serveur série (%1) : il a répondu « %2 » et fermé la connexion.</translation>
    </message>
    <message>
        <source>The connection to %1 was lost.</source>
        <translation>La connexion à %1 a été perdue.</translation>
    </message>
    <message>
        <source>The server at %1 broke the Telnet protocol.</source>
        <translation>Le serveur %1 n&apos;a pas respecté le protocole Telnet.</translation>
    </message>
    <message>
        <source>The server at %1 took nothing for 2 s.</source>
        <translation>Le serveur %1 n&apos;a rien accepté pendant 2 s.</translation>
    </message>
    <message>
        <source>The server at %1 took nothing for 5 s.</source>
        <translation>Le serveur %1 n&apos;a rien accepté pendant 5 s.</translation>
    </message>
    <message>
        <source>The PC baud rate names no speed for %1.</source>
        <translation>La vitesse du PC n&apos;indique aucune vitesse pour %1.</translation>
    </message>
    <message>
        <source>No speed was given for %1.</source>
        <translation>Aucune vitesse n&apos;a été donnée pour %1.</translation>
    </message>
    <message>
        <source>%1 carries the bytes at its server&apos;s speed and cannot change it to %2 bps; use rfc2217://%3.</source>
        <translation>%1 transmet les octets à la vitesse de son serveur et ne peut pas la passer à %2 bps ; utilisez rfc2217://%3.</translation>
    </message>
    <message>
        <source>%1 carries the logger&apos;s bytes at its serial server&apos;s speed and cannot change it, but Serial2 %2 would move the logger away from the link&apos;s %3 bps. Nothing was sent. Use an rfc2217:// port (a server that speaks RFC 2217), or keep Serial2 at %3.</source>
        <translation>%1 transmet les octets de l&apos;enregistreur à la vitesse de son serveur série et ne peut pas la changer, mais Serial2 %2 ferait quitter à l&apos;enregistreur les %3 bps de la liaison. Rien n&apos;a été envoyé. Utilisez un port rfc2217:// (un serveur qui parle RFC 2217), ou gardez Serial2 à %3.</translation>
    </message>
    <message>
        <source>%1; a network port is socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet with RFC 2217); an IPv6 address goes in brackets, the port number is required.</source>
        <translation>%1 ; un port réseau s&apos;écrit socket://HOST:PORT (TCP brut) ou rfc2217://HOST:PORT (Telnet avec RFC 2217) ; une adresse IPv6 se met entre crochets, le numéro de port est obligatoire.</translation>
    </message>
    <message>
        <source>%1 has no port number</source>
        <translation>%1 n&apos;a pas de numéro de port</translation>
    </message>
    <message>
        <source>%1 has no port number from 1 to 65535</source>
        <translation>%1 n&apos;a pas de numéro de port entre 1 et 65535</translation>
    </message>
    <message>
        <source>%1 has no closing bracket</source>
        <translation>%1 n&apos;a pas de crochet fermant</translation>
    </message>
    <message>
        <source>%1: only an IPv6 address goes in brackets</source>
        <translation>%1 : seule une adresse IPv6 se met entre crochets</translation>
    </message>
    <message>
        <source>%1: an IPv6 address goes in brackets</source>
        <translation>%1 : une adresse IPv6 se met entre crochets</translation>
    </message>
    <message>
        <source>%1 has no valid host name</source>
        <translation>%1 n&apos;a pas de nom d&apos;hôte valable</translation>
    </message>
    <message>
        <source>%1 names no host</source>
        <translation>%1 ne nomme aucun hôte</translation>
    </message>
    <message>
        <source>unknown kind of port %1</source>
        <translation>type de port inconnu %1</translation>
    </message>
    <message>
        <source>not recorded: read the logger first, e.g. --backup-first</source>
        <translation>non enregistré dans l&apos;historique : lisez d&apos;abord l&apos;enregistreur, p. ex. --backup-first</translation>
    </message>
    <message>
        <source>the record was not written: %1</source>
        <translation>l&apos;historique n&apos;a pas été écrit : %1</translation>
    </message>
    <message>
        <source>no folder for records (neither XDG_DATA_HOME nor HOME is set)</source>
        <translation>aucun dossier pour l&apos;historique (ni XDG_DATA_HOME ni HOME n&apos;est défini)</translation>
    </message>
    <message>
        <source>the records at %1 are locked by another program</source>
        <translation>l&apos;historique dans %1 est verrouillé par un autre programme</translation>
    </message>
    <message>
        <source>cannot open the records at %1: %2</source>
        <translation>impossible d&apos;ouvrir l&apos;historique dans %1 : %2</translation>
    </message>
    <message>
        <source>trying %1 bps</source>
        <translation>essai à %1 bps</translation>
    </message>
    <message>
        <source>found at %1 bps</source>
        <translation>trouvé à %1 bps</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>arrêté</translation>
    </message>
    <message>
        <source>no logger answered</source>
        <translation>aucun enregistreur n&apos;a répondu</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupé</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <translation>impossible à ouvrir</translation>
    </message>
    <message>
        <source>configured</source>
        <translation>configuré</translation>
    </message>
    <message>
        <source>1 line not acknowledged</source>
        <translation>1 ligne non acquittée</translation>
    </message>
    <message>
        <source>%1 lines not acknowledged</source>
        <translation>%1 lignes non acquittées</translation>
    </message>
    <message>
        <source>no response</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>port in use</source>
        <translation>port occupé</translation>
    </message>
    <message>
        <source>communication error</source>
        <translation>erreur de communication</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>non envoyé : %1</translation>
    </message>
    <message>
        <source>no backup</source>
        <translation>pas de sauvegarde</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Langue</translation>
    </message>
    <message>
        <source>The window&apos;s language, used from the next start</source>
        <translation>Langue de la fenêtre, appliquée au prochain démarrage</translation>
    </message>
    <message>
        <source>The language changes when BrennicSetup is started again.</source>
        <translation>La langue changera au prochain démarrage de BrennicSetup.</translation>
    </message>
</context>
<context>
    <name>PageName</name>
    <message>
        <source>Analog</source>
        <translation>Analogique</translation>
    </message>
    <message>
        <source>Digital</source>
        <translation>Numérique</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Série</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interne</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sorties</translation>
    </message>
    <message>
        <source>EWS</source>
        <translation>Alertes</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>LiveView</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>Extra</source>
        <translation>Divers</translation>
    </message>
</context>
<context>
    <name>Pages</name>
    <message>
        <source>ANALOG</source>
        <translation>ANALOGIQUE</translation>
    </message>
    <message>
        <source>MEASURE</source>
        <translation>MESURE</translation>
    </message>
    <message>
        <source>POLARITY</source>
        <translation>POLARITÉ</translation>
    </message>
    <message>
        <source>RANGE</source>
        <translation>PLAGE</translation>
    </message>
    <message>
        <source>RATIO</source>
        <translation>RAPPORT</translation>
    </message>
    <message>
        <source>OUTPUT</source>
        <translation>SORTIE</translation>
    </message>
    <message>
        <source>SENSOR</source>
        <translation>CAPTEUR</translation>
    </message>
    <message>
        <source>DIGITAL</source>
        <translation>NUMÉRIQUE</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>EARLY WARNING SYSTEM</source>
        <translation>SYSTÈME D&apos;ALERTE PRÉCOCE</translation>
    </message>
    <message>
        <source>INPUT</source>
        <translation>ENTRÉE</translation>
    </message>
    <message>
        <source>ALARM</source>
        <translation>ALARME</translation>
    </message>
    <message>
        <source>UNITS</source>
        <translation>UNITÉS</translation>
    </message>
    <message>
        <source>SMS Phone Numbers</source>
        <translation>Numéros de téléphone SMS</translation>
    </message>
    <message>
        <source>MORE SETTINGS</source>
        <translation>AUTRES RÉGLAGES</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>FTP2 SETTINGS</source>
        <translation>RÉGLAGES FTP2</translation>
    </message>
    <message>
        <source>SXSQ39 SETTINGS</source>
        <translation>RÉGLAGES SXSQ39</translation>
    </message>
    <message>
        <source>DEBUG SETTINGS</source>
        <translation>RÉGLAGES DE DÉBOGAGE</translation>
    </message>
    <message>
        <source>INPUT1 - A, INPUT2 - B</source>
        <translation>ENTRÉE1 - A, ENTRÉE2 - B</translation>
    </message>
    <message>
        <source>INPUT1 - TA, INPUT2 - RH</source>
        <translation>ENTRÉE1 - TA, ENTRÉE2 - RH</translation>
    </message>
    <message>
        <source>INPUT1 - PA, INPUT2 - TA</source>
        <translation>ENTRÉE1 - PA, ENTRÉE2 - TA</translation>
    </message>
    <message>
        <source>INPUT1 - GLOBAL</source>
        <translation>ENTRÉE1 - GLOBAL</translation>
    </message>
    <message>
        <source>INPUT1 - RG</source>
        <translation>ENTRÉE1 - RG</translation>
    </message>
    <message>
        <source>INTERNAL</source>
        <translation>INTERNE</translation>
    </message>
    <message>
        <source>INPUT1</source>
        <translation>ENTRÉE1</translation>
    </message>
    <message>
        <source>INPUT2</source>
        <translation>ENTRÉE2</translation>
    </message>
    <message>
        <source>MODEM</source>
        <translation>MODEM</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>heure</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>SMS Center</source>
        <translation>Centre SMS</translation>
    </message>
    <message>
        <source>Set System Time</source>
        <translation>Régler l&apos;heure système</translation>
    </message>
    <message>
        <source>Select Device</source>
        <translation>Choisir l&apos;appareil</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Retrieve</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>PC COM port</source>
        <translation>Port COM du PC</translation>
    </message>
    <message>
        <source>PC COM speed</source>
        <translation>Vitesse du port COM du PC</translation>
    </message>
    <message>
        <source>Transfer progress</source>
        <translation>Progression du transfert</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>n° de série %1</translation>
    </message>
    <message>
        <source>SERIAL</source>
        <translation>SÉRIE</translation>
    </message>
    <message>
        <source>BITS</source>
        <translation>BITS</translation>
    </message>
    <message>
        <source>PARITY</source>
        <translation>PARITÉ</translation>
    </message>
    <message>
        <source>DRIVER</source>
        <translation>PILOTE</translation>
    </message>
    <message>
        <source>ADDRESS</source>
        <translation>ADRESSE</translation>
    </message>
    <message>
        <source>SYSTEM</source>
        <translation>SYSTÈME</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Micrologiciel</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>day</source>
        <translation>jour</translation>
    </message>
    <message>
        <source>month</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>year</source>
        <translation>année</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Régler l&apos;heure</translation>
    </message>
    <message>
        <source>second</source>
        <translation>seconde</translation>
    </message>
    <message>
        <source>Set Default Config</source>
        <translation>Configuration par défaut</translation>
    </message>
</context>
<context>
    <name>brennic::gui::AboutDialog</name>
    <message>
        <source>About BrennicSetup</source>
        <translation>À propos de BrennicSetup</translation>
    </message>
    <message>
        <source>BrennicSetup, Version 2.2</source>
        <translation>BrennicSetup, version 2.2</translation>
    </message>
    <message>
        <source>Build %1</source>
        <translation>Compilation %1</translation>
    </message>
    <message>
        <source>Build outside a git checkout</source>
        <translation>Compilé hors d&apos;un dépôt git</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>brennic::gui::BackupActions</name>
    <message>
        <source>Restore Backup…</source>
        <translation>Restaurer une sauvegarde…</translation>
    </message>
    <message>
        <source>Open one of the automatic backups of a logger&apos;s configuration</source>
        <translation>Ouvrir l&apos;une des sauvegardes automatiques de la configuration d&apos;un enregistreur</translation>
    </message>
    <message>
        <source>Compare with File…</source>
        <translation>Comparer avec un fichier…</translation>
    </message>
    <message>
        <source>Show how a setup file or snapshot differs from this configuration</source>
        <translation>Montrer en quoi un fichier de configuration ou un instantané diffère de cette configuration</translation>
    </message>
    <message>
        <source>Compare with Logger…</source>
        <translation>Comparer avec l&apos;enregistreur…</translation>
    </message>
    <message>
        <source>Read the logger&apos;s configuration and show how it differs</source>
        <translation>Lire la configuration de l&apos;enregistreur et montrer les différences</translation>
    </message>
    <message>
        <source>Automatic Backups</source>
        <translation>Sauvegardes automatiques</translation>
    </message>
    <message>
        <source>Keep a backup of every configuration read from a logger</source>
        <translation>Garder une sauvegarde de chaque configuration lue dans un enregistreur</translation>
    </message>
    <message>
        <source>Review Before Send</source>
        <translation>Vérifier avant l&apos;envoi</translation>
    </message>
    <message>
        <source>Before a send, read the logger and show what the send would change</source>
        <translation>Avant un envoi, lire l&apos;enregistreur et montrer ce que l&apos;envoi changerait</translation>
    </message>
    <message>
        <source>Backup not written: %1</source>
        <translation>Sauvegarde non écrite : %1</translation>
    </message>
    <message>
        <source>Backup saved: %1</source>
        <translation>Sauvegarde enregistrée : %1</translation>
    </message>
    <message>
        <source>Compare with File</source>
        <translation>Comparer avec un fichier</translation>
    </message>
    <message>
        <source>This configuration</source>
        <translation>Cette configuration</translation>
    </message>
    <message>
        <source>Reading the Logger</source>
        <translation>Lecture de l&apos;enregistreur</translation>
    </message>
    <message>
        <source>Reading the logger&apos;s configuration...</source>
        <translation>Lecture de la configuration de l&apos;enregistreur...</translation>
    </message>
    <message>
        <source>Logger</source>
        <translation>Enregistreur</translation>
    </message>
    <message>
        <source>Logger now</source>
        <translation>Enregistreur actuel</translation>
    </message>
    <message>
        <source>After Send</source>
        <translation>Après l&apos;envoi</translation>
    </message>
    <message>
        <source>Logger Records</source>
        <translation>Historique des enregistreurs</translation>
    </message>
    <message>
        <source>Record what every logger holds after each transfer in the loggers&apos; history</source>
        <translation>Inscrire dans l&apos;historique des enregistreurs ce que chacun contient après chaque transfert</translation>
    </message>
    <message>
        <source>Logger &amp;History…</source>
        <translation>&amp;Historique des enregistreurs…</translation>
    </message>
    <message>
        <source>What each logger held, when, and who changed it</source>
        <translation>Ce que chaque enregistreur contenait, quand, et qui l&apos;a modifié</translation>
    </message>
</context>
<context>
    <name>brennic::gui::CEwsView</name>
    <message>
        <source>Warning Message</source>
        <translation>Message d&apos;avertissement</translation>
    </message>
    <message>
        <source>This type of warning can produce many SMS messages.
Evaluate other warning types.</source>
        <translation>Ce type d&apos;alerte peut envoyer de nombreux SMS.
Envisagez d&apos;autres types d&apos;alerte.</translation>
    </message>
</context>
<context>
    <name>brennic::gui::CLiveView</name>
    <message>
        <source>all rows</source>
        <translation>toutes les lignes</translation>
    </message>
    <message>
        <source>last 5 minutes</source>
        <translation>5 dernières minutes</translation>
    </message>
    <message>
        <source>last 15 minutes</source>
        <translation>15 dernières minutes</translation>
    </message>
    <message>
        <source>last hour</source>
        <translation>dernière heure</translation>
    </message>
    <message>
        <source>(value %1)</source>
        <translation>(valeur %1)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Mesurer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Save CSV…</source>
        <translation>Enregistrer en CSV…</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Tracer</translation>
    </message>
    <message>
        <source>over</source>
        <translation>sur</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message>
        <source>LiveView Stopped</source>
        <translation>Lecture en direct arrêtée</translation>
    </message>
    <message>
        <source>No value column</source>
        <translation>Aucune colonne de valeurs</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 ligne</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 lignes</translation>
    </message>
    <message>
        <source>, reading</source>
        <translation>, lecture en cours</translation>
    </message>
    <message>
        <source>Save CSV</source>
        <translation>Enregistrer en CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>%1 was not saved.
%2</source>
        <translation>%1 n&apos;a pas été enregistré.
%2</translation>
    </message>
</context>
<context>
    <name>brennic::gui::CMainFrame</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Créer une nouvelle configuration</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Ouvrir une configuration existante</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save the active document</source>
        <translation>Enregistrer la configuration</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>Save the active document with a new name</source>
        <translation>Enregistrer la configuration sous un nouveau nom</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Imprimer...	Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>&amp;Aperçu avant impression</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>Con&amp;figuration de l&apos;impression...</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Changer d&apos;imprimante et d&apos;options d&apos;impression</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>Quitter l&apos;application</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Annuler	Ctrl+Z</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>Co&amp;uper	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Copier	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>C&amp;oller	Ctrl+V</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>Affic&amp;hage</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Afficher ou masquer la barre d&apos;outils</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Barre d&apos;é&amp;tat</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Afficher ou masquer la barre d&apos;état</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>A&amp;ller</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About BrennicSetup...</source>
        <translation>À &amp;propos de BrennicSetup...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Afficher les informations sur le programme, sa version et son copyright</translation>
    </message>
    <message>
        <source>&amp;Advanced Pages</source>
        <translation>Pages &amp;avancées</translation>
    </message>
    <message>
        <source>Reach the analog, digital, early-warning and extra settings pages</source>
        <translation>Accéder aux pages analogique, numérique, alertes et réglages divers</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Retrieving the configuration from the logger...</source>
        <translation>Lecture de la configuration de l&apos;enregistreur...</translation>
    </message>
    <message>
        <source>Sending the configuration to the logger...</source>
        <translation>Envoi de la configuration à l&apos;enregistreur...</translation>
    </message>
    <message>
        <source>Resetting the logger to its default configuration...</source>
        <translation>Remise de l&apos;enregistreur à sa configuration par défaut...</translation>
    </message>
    <message>
        <source>%1 was not saved.
%2</source>
        <translation>%1 n&apos;a pas été enregistré.
%2</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Fichier récent</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>Service &amp;Console...</source>
        <translation>&amp;Console de service...</translation>
    </message>
    <message>
        <source>Talk to the logger in service mode, command by command</source>
        <translation>Dialoguer avec l&apos;enregistreur en mode service, commande par commande</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Enregistrer les modifications de %1&#xa0;?</translation>
    </message>
    <message>
        <source>The records never hold the PIN and passwords: they are empty. Enter them before a send.</source>
        <translation>L&apos;historique ne contient jamais le code PIN ni les mots de passe : ils sont vides. Saisissez-les avant un envoi.</translation>
    </message>
</context>
<context>
    <name>brennic::gui::CServiceConsole</name>
    <message>
        <source>Service Console</source>
        <translation>Console de service</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Journal des échanges</translation>
    </message>
    <message>
        <source>Command, e.g. System?</source>
        <translation>Commande, par ex. System?</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Commande</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Enter Service Mode</source>
        <translation>Passer en mode service</translation>
    </message>
    <message>
        <source>Wake the logger and ask for service mode again</source>
        <translation>Réveiller l&apos;enregistreur et redemander le mode service</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save Transcript...</source>
        <translation>Enregistrer le journal...</translation>
    </message>
    <message>
        <source>Show secrets</source>
        <translation>Afficher les secrets</translation>
    </message>
    <message>
        <source>Show PIN and password values on screen (never in a saved transcript)</source>
        <translation>Afficher le code PIN et les mots de passe à l&apos;écran (jamais dans un journal enregistré)</translation>
    </message>
    <message>
        <source>The link is busy: wait until the transfer or the live reading has ended.</source>
        <translation>La liaison est occupée : attendez la fin du transfert ou de la lecture en direct.</translation>
    </message>
    <message>
        <source>Save Transcript</source>
        <translation>Enregistrer le journal</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>No Response from Datalogger</source>
        <translation>Aucune réponse de l&apos;enregistreur</translation>
    </message>
    <message>
        <source>No answer — the logger may have left service mode</source>
        <translation>Pas de réponse — l&apos;enregistreur a peut-être quitté le mode service</translation>
    </message>
    <message>
        <source>no answer; Enter Service Mode tries again</source>
        <translation>pas de réponse ; « Passer en mode service » réessaie</translation>
    </message>
    <message>
        <source>Now at %1 bps</source>
        <translation>Désormais à %1 bps</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Entering service mode on %1 at %2 bps...</source>
        <translation>Passage en mode service sur %1 à %2 bps...</translation>
    </message>
    <message>
        <source>In service mode on %1 at %2 bps</source>
        <translation>En mode service sur %1 à %2 bps</translation>
    </message>
    <message>
        <source>Connected to %1 at %2 bps, not in service mode</source>
        <translation>Connecté à %1 à %2 bps, hors mode service</translation>
    </message>
    <message>
        <source>Leaving service mode...</source>
        <translation>Sortie du mode service...</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>This resets the logger to its defaults.</source>
        <translation>Ceci remet l&apos;enregistreur à ses valeurs par défaut.</translation>
    </message>
    <message>
        <source>This makes the logger keep its present settings for good.</source>
        <translation>Ceci fait garder durablement à l&apos;enregistreur ses réglages actuels.</translation>
    </message>
    <message>
        <source>This changes the speed of the logger&apos;s serial port 2 to %1 bps; the console reconnects at the new speed.</source>
        <translation>Ceci règle la vitesse du port série 2 de l&apos;enregistreur à %1 bps ; la console se reconnecte à la nouvelle vitesse.</translation>
    </message>
    <message>
        <source>This changes the speed of the logger&apos;s serial port 1 to %1 bps.</source>
        <translation>Ceci règle la vitesse du port série 1 de l&apos;enregistreur à %1 bps.</translation>
    </message>
    <message>
        <source>Send &quot;%1&quot;?</source>
        <translation>Envoyer « %1 » ?</translation>
    </message>
    <message>
        <source>Not sent: this network link cannot change the line&apos;s speed. Use an rfc2217:// port, or keep Serial2 at the link&apos;s speed.</source>
        <translation>Non envoyé : cette liaison réseau ne peut pas changer la vitesse de la ligne. Utilisez un port rfc2217://, ou gardez Serial2 à la vitesse de la liaison.</translation>
    </message>
</context>
<context>
    <name>brennic::gui::CompareDialog</name>
    <message>
        <source>Review Before Send</source>
        <translation>Vérifier avant l&apos;envoi</translation>
    </message>
    <message>
        <source>Compare Configurations</source>
        <translation>Comparer les configurations</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>Show all fields</source>
        <translation>Afficher tous les champs</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy the selected rows (or all shown rows) as text</source>
        <translation>Copier les lignes choisies (ou toutes les lignes affichées) en texte</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>The logger already holds this configuration.</source>
        <translation>L&apos;enregistreur contient déjà cette configuration.</translation>
    </message>
    <message>
        <source>The configurations are the same.</source>
        <translation>Les configurations sont identiques.</translation>
    </message>
    <message>
        <source>1 field differs.</source>
        <translation>1 champ diffère.</translation>
    </message>
    <message>
        <source>%1 fields differ.</source>
        <translation>%1 champs diffèrent.</translation>
    </message>
    <message>
        <source> Send writes the right-hand values to the logger.</source>
        <translation> L&apos;envoi écrit les valeurs de droite dans l&apos;enregistreur.</translation>
    </message>
    <message>
        <source> A setup file does not carry the warning rules, SMS numbers, clock and extra settings; they are not compared.</source>
        <translation> Un fichier de configuration ne contient ni les règles d&apos;alerte, ni les numéros SMS, ni l&apos;horloge, ni les réglages divers ; ils ne sont pas comparés.</translation>
    </message>
</context>
<context>
    <name>brennic::gui::FindLoggerDialog</name>
    <message>
        <source>Find Logger</source>
        <translation>Trouver l&apos;enregistreur</translation>
    </message>
    <message>
        <source>Looks for a logger on the USB serial adapters at every speed of the PC COM group, 115200 first. Searching sends the logger&apos;s wake-up bytes to each port listed; a port held by another program is left alone.</source>
        <translation>Cherche un enregistreur sur les adaptateurs série USB, à chaque vitesse du groupe PC COM, en commençant par 115200. La recherche envoie les octets de réveil de l&apos;enregistreur à chaque port de la liste ; un port occupé par un autre programme n&apos;est pas touché.</translation>
    </message>
    <message>
        <source>Search the built-in serial ports (ttyS) too</source>
        <translation>Chercher aussi sur les ports série intégrés (ttyS)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Chercher</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Ports searched</source>
        <translation>Ports examinés</translation>
    </message>
    <message>
        <source>Search &amp;Again</source>
        <translation>&amp;Relancer la recherche</translation>
    </message>
    <message>
        <source>&amp;Use This Logger</source>
        <translation>&amp;Utiliser cet enregistreur</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en attente</translation>
    </message>
    <message>
        <source>No serial port was found on this computer.</source>
        <translation>Aucun port série n&apos;a été trouvé sur cet ordinateur.</translation>
    </message>
    <message>
        <source>The search was stopped.</source>
        <translation>La recherche a été arrêtée.</translation>
    </message>
    <message>
        <source>No logger answered. Check the cable and that the logger is switched on.</source>
        <translation>Aucun enregistreur n&apos;a répondu. Vérifiez le câble et que l&apos;enregistreur est allumé.</translation>
    </message>
    <message>
        <source>Searching 1 port...</source>
        <translation>Recherche sur 1 port...</translation>
    </message>
    <message>
        <source>Searching %1 ports...</source>
        <translation>Recherche sur %1 ports...</translation>
    </message>
    <message>
        <source>1 logger found. Pick it to use its port and speed.</source>
        <translation>1 enregistreur trouvé. Choisissez-le pour utiliser son port et sa vitesse.</translation>
    </message>
    <message>
        <source>%1 loggers found. Pick one to use its port and speed.</source>
        <translation>%1 enregistreurs trouvés. Choisissez-en un pour utiliser son port et sa vitesse.</translation>
    </message>
    <message>
        <source>Also search:</source>
        <translation>Chercher aussi :</translation>
    </message>
    <message>
        <source>more ports or serial servers, e.g. rfc2217://gateway:2217</source>
        <translation>d&apos;autres ports ou serveurs série, p. ex. rfc2217://passerelle:2217</translation>
    </message>
    <message>
        <source>More ports to search</source>
        <translation>Autres ports à chercher</translation>
    </message>
    <message>
        <source>Not searched: %1</source>
        <translation>Pas de recherche : %1</translation>
    </message>
    <message>
        <source>No USB serial adapter is plugged in. Plug one in, search the built-in serial ports too, or name a port or serial server to search.</source>
        <translation>Aucun adaptateur série USB n&apos;est branché. Branchez-en un, cherchez aussi sur les ports série intégrés, ou indiquez un port ou un serveur série à chercher.</translation>
    </message>
</context>
<context>
    <name>brennic::gui::FleetActions</name>
    <message>
        <source>Send to Se&amp;veral Loggers…</source>
        <translation>Envoyer à &amp;plusieurs enregistreurs…</translation>
    </message>
    <message>
        <source>Send the configuration to several loggers at the same time</source>
        <translation>Envoyer la configuration à plusieurs enregistreurs à la fois</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>&amp;Find Logger…</source>
        <translation>&amp;Trouver l&apos;enregistreur…</translation>
    </message>
    <message>
        <source>Find the port and speed of the connected loggers</source>
        <translation>Trouver le port et la vitesse des enregistreurs branchés</translation>
    </message>
    <message>
        <source>Sending the configuration to several loggers...</source>
        <translation>Envoi de la configuration à plusieurs enregistreurs...</translation>
    </message>
</context>
<context>
    <name>brennic::gui::FleetPortTable</name>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adaptateur</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Serial ports</source>
        <translation>Ports série</translation>
    </message>
    <message>
        <source>Speed of %1</source>
        <translation>Vitesse de %1</translation>
    </message>
    <message>
        <source>default</source>
        <translation>par défaut</translation>
    </message>
</context>
<context>
    <name>brennic::gui::LivePlot</name>
    <message>
        <source>No values to plot yet</source>
        <translation>Pas encore de valeurs à tracer</translation>
    </message>
    <message>
        <source>No values in this time range</source>
        <translation>Aucune valeur dans cette période</translation>
    </message>
</context>
<context>
    <name>brennic::gui::LiveTableModel</name>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
</context>
<context>
    <name>brennic::gui::RecordsWindow</name>
    <message>
        <source>Logger History</source>
        <translation>Historique des enregistreurs</translation>
    </message>
    <message>
        <source>Loggers with records</source>
        <translation>Enregistreurs ayant un historique</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Qui</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Où</translation>
    </message>
    <message>
        <source>Records of the logger</source>
        <translation>Historique de l&apos;enregistreur</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Champ</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Differences to the record before</source>
        <translation>Différences avec l&apos;état précédent</translation>
    </message>
    <message>
        <source>&amp;Remote:</source>
        <translation>Dépôt &amp;distant :</translation>
    </message>
    <message>
        <source>git URL or SSH host alias, e.g. records:loggers.git</source>
        <translation>URL git ou alias d&apos;hôte SSH, p. ex. records:loggers.git</translation>
    </message>
    <message>
        <source>&amp;Open This Configuration</source>
        <translation>&amp;Ouvrir cette configuration</translation>
    </message>
    <message>
        <source>&amp;Sync Now</source>
        <translation>&amp;Synchroniser</translation>
    </message>
    <message>
        <source>No records yet: they are made by every retrieve, send and reset.</source>
        <translation>Pas encore d&apos;historique : chaque lecture, envoi et réinitialisation en crée.</translation>
    </message>
    <message numerus="yes">
        <source>%1 %2 (%3), %n record(s)</source>
        <translation>
            <numerusform>%1 %2 (%3), %n état</numerusform>
            <numerusform>%1 %2 (%3), %n états</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 via %2</source>
        <translation>%1 via %2</translation>
    </message>
    <message>
        <source>Opened the record of %1.</source>
        <translation>État ouvert : %1.</translation>
    </message>
    <message>
        <source>Syncing the records…</source>
        <translation>Synchronisation de l&apos;historique…</translation>
    </message>
    <message>
        <source>Synced: %1</source>
        <translation>Synchronisé : %1</translation>
    </message>
    <message>
        <source>Sync failed, the records here are intact: %1</source>
        <translation>Échec de la synchronisation, l&apos;historique local est intact : %1</translation>
    </message>
</context>
<context>
    <name>brennic::gui::ReportActions</name>
    <message>
        <source>Print a report of the configuration</source>
        <translation>Imprimer un rapport de la configuration</translation>
    </message>
    <message>
        <source>Show the report as it will be printed</source>
        <translation>Afficher le rapport tel qu&apos;il sera imprimé</translation>
    </message>
    <message>
        <source>&amp;Export Report…</source>
        <translation>&amp;Exporter le rapport…</translation>
    </message>
    <message>
        <source>Save a report of the configuration as a PDF file</source>
        <translation>Enregistrer un rapport de la configuration en fichier PDF</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message>
        <source>The report was not saved.
%1</source>
        <translation>Le rapport n&apos;a pas été enregistré.
%1</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Exporter le rapport</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Fichiers PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>brennic::gui::RestoreBackupDialog</name>
    <message>
        <source>Restore Backup</source>
        <translation>Restaurer une sauvegarde</translation>
    </message>
    <message>
        <source>Open loads the backup as this configuration; nothing is sent to the logger.</source>
        <translation>Ouvrir charge la sauvegarde comme configuration ; rien n&apos;est envoyé à l&apos;enregistreur.</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sauvegardes</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Micrologiciel</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>(damaged)</source>
        <translation>(endommagée)</translation>
    </message>
</context>
<context>
    <name>brennic::gui::SendToSeveralDialog</name>
    <message>
        <source>Send to Several Loggers</source>
        <translation>Envoyer à plusieurs enregistreurs</translation>
    </message>
    <message>
        <source>Sends the configuration being edited to every ticked port at the same time. Each logger gets exactly what a single send gives it.</source>
        <translation>Envoie la configuration en cours d&apos;édition à tous les ports cochés en même temps. Chaque enregistreur reçoit exactement ce qu&apos;un envoi simple lui donnerait.</translation>
    </message>
    <message>
        <source>PC &amp;baud rate:</source>
        <translation>&amp;Vitesse du PC :</translation>
    </message>
    <message>
        <source>Back up each logger &amp;first</source>
        <translation>&amp;Sauvegarder d&apos;abord chaque enregistreur</translation>
    </message>
    <message>
        <source>&amp;Refresh Ports</source>
        <translation>&amp;Actualiser les ports</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>logger simulator</source>
        <translation>simulateur d&apos;enregistreur</translation>
    </message>
    <message>
        <source>built-in serial port</source>
        <translation>port série intégré</translation>
    </message>
    <message>
        <source>No serial port was found on this computer.</source>
        <translation>Aucun port série n&apos;a été trouvé sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Tick the ports of the loggers to configure.</source>
        <translation>Cochez les ports des enregistreurs à configurer.</translation>
    </message>
    <message>
        <source>Another transfer or the live reading is running. Try again when it has ended.</source>
        <translation>Un autre transfert ou la lecture en direct est en cours. Réessayez quand il sera terminé.</translation>
    </message>
    <message>
        <source>sending...</source>
        <translation>envoi...</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>échec</translation>
    </message>
    <message>
        <source>
Backup: %1</source>
        <translation>
Sauvegarde : %1</translation>
    </message>
    <message>
        <source>
The backup was not written: %1</source>
        <translation>
La sauvegarde n&apos;a pas été écrite : %1</translation>
    </message>
    <message>
        <source>%1 of %2 loggers configured; see the outcome of the others (details in their tool tips).</source>
        <translation>%1 enregistreurs sur %2 configurés ; voyez le résultat des autres (détails dans leurs infobulles).</translation>
    </message>
    <message>
        <source>Sending to 1 logger...</source>
        <translation>Envoi à 1 enregistreur...</translation>
    </message>
    <message>
        <source>Sending to %1 loggers...</source>
        <translation>Envoi à %1 enregistreurs...</translation>
    </message>
    <message>
        <source>The logger is configured.</source>
        <translation>L&apos;enregistreur est configuré.</translation>
    </message>
    <message>
        <source>All %1 loggers configured.</source>
        <translation>Les %1 enregistreurs sont configurés.</translation>
    </message>
    <message>
        <source>&amp;Find Speeds</source>
        <translation>&amp;Trouver les vitesses</translation>
    </message>
    <message>
        <source>searching...</source>
        <translation>recherche...</translation>
    </message>
    <message>
        <source>Tick the ports of the loggers to search.</source>
        <translation>Cochez les ports des enregistreurs à rechercher.</translation>
    </message>
    <message>
        <source>Searching 1 port...</source>
        <translation>Recherche sur 1 port...</translation>
    </message>
    <message>
        <source>Searching %1 ports...</source>
        <translation>Recherche sur %1 ports...</translation>
    </message>
    <message>
        <source>The logger&apos;s speed is set.</source>
        <translation>La vitesse de l&apos;enregistreur est réglée.</translation>
    </message>
    <message>
        <source>The speeds of all %1 loggers are set.</source>
        <translation>Les vitesses des %1 enregistreurs sont réglées.</translation>
    </message>
    <message>
        <source>%1 of %2 loggers found; the others are unticked (the reason is in their outcome).</source>
        <translation>%1 sur %2 enregistreurs trouvés ; les autres sont décochés (la raison figure dans leur résultat).</translation>
    </message>
    <message>
        <source>
Recorded in the logger history (%1).</source>
        <translation>
Enregistré dans l&apos;historique de l&apos;enregistreur (%1).</translation>
    </message>
</context>
</TS>
