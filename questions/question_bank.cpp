// The 112 records of the quiz, in bank order, and the lookup by draw value.
//
// The texts are written here in UTF-8 and become code page 850 bytes while compiling. Every
// space inside them is part of the screen layout: the lines are printed exactly as they stand.
// The comment above each record says why its marked option is the right one.
#include "questions/question_bank.hpp"

#include "questions/cp850_literal.hpp"

#include <array>

namespace zv::questions {

namespace {

using namespace cp850_literals;

// clang-format off

// Lines that serve more than one record.
// Records 5, 6 and 7. Belle de jour (1967) was directed by Luis Buñuel.
constexpr std::string_view bunuel_films_question =
    "¿Cuál filmó el director de \"Belle de jour\"?"_cp850;
// Records 11 and 13.
constexpr std::string_view born_outside_spain_question =
    "    ¿Cuál no nació en España?...."_cp850;
// Records 22 and 23.
constexpr std::string_view studio_directors_options =
    " 1.Billy Wilder  2.Joseph L. Mankiewicz  3.Elia Kazan 4.Howard Hawks"_cp850;
// Records 36 and 37.
constexpr std::string_view action_stars_options =
    " 1.Bruce Willis  2.Arnold Schwarzenegger  3.Chuck Norris 4.Sylvester Stallone"_cp850;
// Records 40 and 41.
constexpr std::string_view four_films_options =
    " 1.Rocky   2.Blade Runner   3.Encuentros en la tercera fase  4.Platoon"_cp850;
// Records 69 and 70.
constexpr std::string_view hitchcock_actors_options =
    " 1.Anthony Perkins  2.James Stewart 3.Cary Grant 4.Gregory Peck"_cp850;
// Records 81 and 83.
constexpr std::string_view four_actresses_options =
    " 1.Kim Basinger  2.Julia Roberts  3.Demi Moore  4.Sharon Stone "_cp850;

constexpr std::array<QuestionRecord, 112> bank{{
    // Citizen Kane (1941) was directed by and stars Orson Welles; Joseph Cotten only acted in it
    {1,
     "    ¿Quién dirigió y protagonizó \"Ciudadano Kane\"?"_cp850,
     " 1.Erich von Stroheim   2.Charles Chaplin   3.Orson Welles   4.Joseph Cotten"_cp850,
     "3"},
    // The Godfather (1972): Marlon Brando is Vito Corleone (Oscar); De Niro played him in Part II
    {2,
     "    ¿Quién interpretó a Vito Corleone en \"El padrino\", de 1972?"_cp850,
     " 1. Robert Duvall   2. Robert De Niro   3. Marlon Brando   4. Sterling Hayden"_cp850,
     "3"},
    // Casablanca (1942): Bogart is Rick; Rains, Greenstreet, Henreid are Renault, Ferrari, Laszlo
    {3,
     "¿Quién interpretó a Rick Blaine en \"Casablanca\"?"_cp850,
     "   1.Claude Rains   2.Sydney Greenstreet   3.Humphrey Bogart   4.Paul Henreid"_cp850,
     "3"},
    // Psycho (1960) and Rebecca (1940) were directed by Alfred Hitchcock
    {4,
     "    ¿Quién rodó \"Psicosis\" y \"Rebeca\"?"_cp850,
     " 1. Billy Wilder   2. Roman Polanski   3. Alfred Hitchcock   4. Stanley Kubrick"_cp850,
     "3"},
    // Viridiana (1961) is Buñuel's; Berlanga made the first and last, Carlos Saura Cría cuervos
    {5,
     bunuel_films_question,
     " 1. La escopeta nacional   2. Cría cuervos   3. Viridiana  4. El verdugo"_cp850,
     "3"},
    // Tristana (1970) is Buñuel's; Furtivos is José Luis Borau's, the other two Víctor Erice's
    {6,
     bunuel_films_question,
     " 1. Furtivos   2. Tristana   3. El sur   4. El espíritu de la colmena "_cp850,
     "2"},
    // Los olvidados (1950) is Buñuel's; Calle Mayor and Muerte... are Bardem's, La colmena Camus's
    {7,
     bunuel_films_question,
     " 1.Calle Mayor   2.La colmena   3.Los olvidados  4.Muerte de un ciclista"_cp850,
     "3"},
    // Ben-Hur (1959, William Wyler): Charlton Heston plays Judah Ben-Hur (Oscar)
    {8,
     "    ¿Quién protagonizó \"Ben-Hur\" (1959), de William Wyler?"_cp850,
     " 1. Kirk Douglas   2. Burt Lancaster   3. Charlton Heston   4. Yul Brynner "_cp850,
     "3"},
    // Jurassic Park (1993) was directed by Steven Spielberg
    {9,
     " ¿Quién dirigió \"Parque Jurásico\" en 1993?"_cp850,
     " 1.Steven Spielberg  2.Oliver Stone  3.Ron Howard  4.Barry Levinson "_cp850,
     "1"},
    // Gone with the Wind (1939): Vivien Leigh is Scarlett (Oscar); Olivia de Havilland is Melanie
    {10,
     "    ¿Quién fue Scarlett O´Hara en \"Lo que el viento se llevó\"?"_cp850,
     " 1.Bette Davis  2.Olivia de Havilland  3.Vivien Leigh 4.Joan Crawford"_cp850,
     "3"},
    // Mastroianni was born in Italy; Landa in Pamplona, Rabal in Águilas, Sacristán in Chinchón
    {11,
     born_outside_spain_question,
     " 1.Marcello Mastroianni 2.Alfredo Landa 3.Francisco Rabal 4.José Sacristán"_cp850,
     "1"},
    // Forrest Gump (1994): Tom Hanks won best actor for the title role; Sinise played Lt. Dan
    {12,
     "    ¿Quién ganó el Oscar dando vida a Forrest Gump?...."_cp850,
     "   1. Tom Hanks   2. Gary Sinise   3. Nigel Hawthorne   4. Samuel L. Jackson "_cp850,
     "1"},
    // Deneuve was born in Paris; Carmen Maura, Victoria Abril and Verónica Forqué in Madrid
    {13,
     born_outside_spain_question,
     "   1.Carmen Maura   2.Victoria Abril   3.Verónica Forqué   4.Catherine Deneuve"_cp850,
     "4"},
    // The Godfather (1972) was directed by Francis Ford Coppola
    {225,
     "    ¿Quién dirigió \"El padrino\" (1972)?...."_cp850,
     " 1.Francis Ford Coppola  2.Martin Scorsese  3.Brian De Palma  4.Sergio Leone "_cp850,
     "1"},
    // Breakfast at Tiffany's (1961, Blake Edwards): Audrey Hepburn is Holly Golightly
    {15,
     " ¿Qué actriz protagonizó \"Desayuno con diamantes\" (1961)?...."_cp850,
     " 1.Audrey Hepburn   2.Grace Kelly   3.Marilyn Monroe   4.Natalie Wood"_cp850,
     "1"},
    // The Silence of the Lambs (1991): Anthony Hopkins is Hannibal Lecter (Oscar)
    {16,
     "    ¿Quién fue el Lecter de \"El silencio de los corderos\"?...."_cp850,
     "   1. Jack Nicholson   2. Anthony Hopkins   3. Robert De Niro   4. Gene Hackman "_cp850,
     "2"},
    // Tesis (1996) was written and directed by Alejandro Amenábar
    {17,
     "    ¿Quién dirigió \"Tesis\"?...."_cp850,
     " 1. Alejandro Amenábar  2. Julio Medem  3. Fernando Trueba  4. Imanol Uribe"_cp850,
     "1"},
    // Jamón, jamón (1992) was directed by Bigas Luna
    {18,
     "¿Quién es el director de \"Jamón, jamón\"?...."_cp850,
     " 1. Vicente Aranda   2. Fernando Trueba   3. Pedro Almodóvar  4. Bigas Luna"_cp850,
     "4"},
    // Volver a empezar (1982, José Luis Garci) won the foreign language film Oscar in April 1983
    {19,
     " ¿Qué filme español ganó el Oscar a la película extranjera en 1983?...."_cp850,
     " 1. Volver a empezar   2. Los santos inocentes   3. La colmena   4. Carmen"_cp850,
     "1"},
    // Tacones lejanos (High Heels, 1991) was written and directed by Pedro Almodóvar
    {37,
     " ¿Quién rodó \"Tacones lejanos\" (1991)?...."_cp850,
     " 1.Fernando Colomo  2.Bigas Luna 3.Pedro Almodóvar 4.Vicente Aranda"_cp850,
     "3"},
    // Welles shot Campanadas a medianoche (1965) in Spain; the other three are Hollywood studio
    // pictures (Huston made the first two, John Ford the third)
    {40,
     "¿Qué película de las siguientes se filmó en España?...."_cp850,
     " 1.El halcón maltés  2.La jungla de asfalto  3.Qué verde era mi valle  4.Campanadas a medianoche "_cp850,
     "4"},
    // Some Like It Hot (1959), with Marilyn Monroe, was directed by Billy Wilder
    {41,
     "¿Quién dirigió \"Con faldas y a lo loco\" con Marilyn Monroe?...."_cp850,
     studio_directors_options,
     "1"},
    // Elia Kazan directed A Streetcar Named Desire on Broadway (1947) and on film (1951)
    {50,
     "¿Quién dirigió en teatro y cine \"Un tranvía llamado deseo\"?...."_cp850,
     studio_directors_options,
     "3"},
    // El mariachi (1992): shot for about 7,000 dollars; its 35 mm blow-up alone cost 100,000
    {24,
     " ¿Cuántos dólares costó rodar \"El mariachi\", de Robert Rodriguez?...."_cp850,
     "   1.Un millón   2.Cien mil   3.Siete mil   4.Setecientos"_cp850,
     "3"},
    // Raging Bull (1980, Scorsese): De Niro is Jake LaMotta (Oscar); Pesci plays his brother Joey
    {25,
     " ¿Qué actor interpretó al boxeador Jake LaMotta en \"Toro salvaje\", de Scorsese?"_cp850,
     " 1.Robert De Niro   2.Al Pacino   3.Sylvester Stallone   4.Joe Pesci"_cp850,
     "1"},
    // Raiders of the Lost Ark (1981): Harrison Ford is Indiana Jones
    {26,
     "    ¿Quién fue Indiana Jones en la película de 1981?...."_cp850,
     " 1.Richard Dreyfuss  2.Kevin Costner  3.Harrison Ford  4.Jeff Bridges "_cp850,
     "3"},
    // Cannes 1994 gave the Palme d'Or to Pulp Fiction; Three Colours: Red competed without it
    {51,
     "¿Qué cinta ganó la Palma de Oro de Cannes en 1994?...."_cp850,
     " 1. Ed Wood  2. Kika  3. Pulp Fiction  4. Tres colores: Rojo"_cp850,
     "3"},
    // Star Wars (1977): score by John Williams (Oscar)
    {60,
     "¿Quién le puso música a \"La guerra de las galaxias\"?...."_cp850,
     "   1.John Williams   2.Ennio Morricone   3.Jerry Goldsmith   4.Henry Mancini"_cp850,
     "1"},
    // Fernando Trueba accepted the 1994 foreign language film Oscar for Belle Époque (1992)
    {61,
     " ¿Qué realizador español recogió un Oscar en 1994?...."_cp850,
     " 1.F. Trueba   2.J.L. Garci   3.P. Almodóvar   4.C. Saura"_cp850,
     "1"},
    // Ben-Hur (1959) won 11 Oscars at the 1960 ceremony
    {30,
     " ¿Cuántos Oscar ganó \"Ben-Hur\" (1959) en total?"_cp850,
     " 1.Siete  2.Nueve  3.Diez 4.Once"_cp850,
     "4"},
    // Gone with the Wind premiered in Atlanta on 15 December 1939
    {31,
     "¿En qué año se estrenó \"Lo que el viento se llevó\" en Atlanta?"_cp850,
     " 1. 1929  2. 1933  3. 1945  4. 1939"_cp850,
     "4"},
    // Back to the Future (1985) is Zemeckis's (Spielberg produced); the other three, like E.T.
    // (1982), Spielberg's
    {45,
     " ¿Cuál de estas cuatro películas NO rodó el director de \"E.T.\"?"_cp850,
     " 1. Tiburón  2. El color púrpura  3. Encuentros en la tercera fase  4. Regreso al futuro"_cp850,
     "4"},
    // El espíritu de la colmena (The Spirit of the Beehive, 1973) was directed by Víctor Erice
    {46,
     "¿Quién dirigió \"El espíritu de la colmena\"?"_cp850,
     " 1.Carlos Saura  2.Mario Camus  3.José Luis Borau  4.Víctor Erice"_cp850,
     "4"},
    // Los santos inocentes (1984) was directed by Mario Camus
    {47,
     "    ¿Quién filmó \"Los santos inocentes\"?"_cp850,
     " 1.Luis García Berlanga   2.José Luis Garci   3.Carlos Saura   4.Mario Camus"_cp850,
     "4"},
    // Taxi Driver (1976, Scorsese): Robert De Niro is Travis Bickle; Keitel plays Sport
    {58,
     "¿Quién es Travis Bickle en \"Taxi Driver\"?"_cp850,
     "   1.Harvey Keitel   2.Christopher Walken   3.Jack Nicholson   4.Robert De Niro"_cp850,
     "4"},
    // First Blood (1982): Sylvester Stallone is John Rambo
    {36,
     "    ¿Quién fue Rambo en 1982?"_cp850,
     action_stars_options,
     "4"},
    // The Terminator (1984, James Cameron): Arnold Schwarzenegger plays the Terminator
    {59,
     "¿Quién fue el \"Terminator\"?"_cp850,
     action_stars_options,
     "2"},
    // Rain Man (1988, Barry Levinson) stars Tom Cruise and Dustin Hoffman
    {72,
     "    ¿Con quién compartió Cruise protagonismo en \"Rain Man\"?"_cp850,
     " 1.Jack Nicholson   2.Paul Newman   3.Arnold Schwarzenegger   4.Dustin Hoffman"_cp850,
     "4"},
    // Amantes (1991) was directed by Vicente Aranda (Goya for best film)
    {73,
     " ¿Quién dirigió \"Amantes\" (1991)?"_cp850,
     "   1.Bigas Luna   2.Vicente Aranda   3.Imanol Uribe   4.Montxo Armendáriz "_cp850,
     "2"},
    // Blade Runner (1982): Deckard hunts replicants; the other three have none
    {48,
     "¿En qué película salen replicantes?"_cp850,
     four_films_options,
     "2"},
    // Close Encounters of the Third Kind (1977): François Truffaut plays the scientist Lacombe
    {49,
     " ¿En cuál aparece F. Truffaut?"_cp850,
     four_films_options,
     "3"},
    // The Silence of the Lambs (1991): Jodie Foster is FBI academy cadet Clarice Starling (Oscar)
    {54,
     "    ¿Qué actriz fue la cadete Clarice Starling en 1991?"_cp850,
     " 1.Susan Sarandon   2.Michelle Pfeiffer   3.Jodie Foster   4.Jessica Lange "_cp850,
     "3"},
    // Reservoir Dogs (1992) is Quentin Tarantino's first feature as director
    {55,
     "¿Quién debutó con \"Reservoir Dogs\"?"_cp850,
     " 1.Oliver Stone   2.Robert Rodriguez   3.Quentin Tarantino   4.Tony Scott"_cp850,
     "3"},
    // Edward Scissorhands (1990, Tim Burton): Johnny Depp is Edward
    {64,
     "    ¿Quién protagonizó \"Eduardo Manostijeras\"?"_cp850,
     "   1.Johnny Depp   2.Christian Slater   3.Brad Pitt   4.Keanu Reeves"_cp850,
     "1"},
    // Mary Poppins (1964): Julie Andrews in the title role (best actress Oscar)
    {65,
     "    ¿Quién interpretó a Mary Poppins en el cine?"_cp850,
     "   1.Elizabeth Taylor   2.Shirley MacLaine   3.Julie Andrews   4.Debbie Reynolds"_cp850,
     "3"},
    // Wall Street (1987, Oliver Stone): Michael Douglas is Gordon Gekko (Oscar), C. Sheen Bud Fox
    {75,
     " ¿Qué actor interpretó al financiero Gordon Gekko en \"Wall Street\"?"_cp850,
     "   1.Charlie Sheen   2.Martin Sheen   3.Richard Gere   4.Michael Douglas "_cp850,
     "4"},
    // El año de las luces (1986) was directed by Fernando Trueba
    {76,
     "  ¿Quién rodó \"El año de las luces\" (1986)?"_cp850,
     "   1.Vicente Aranda   2.José Luis Cuerda   3.Fernando Trueba   4.Fernando Colomo"_cp850,
     "3"},
    // Vacas (1992) is Julio Medem's first feature
    {80,
     " ¿Quién dirigió \"Vacas\" (1992)?"_cp850,
     " 1.Julio Medem  2.Imanol Uribe  3.Juanma Bajo Ulloa  4.Pilar Miró "_cp850,
     "1"},
    // Dances with Wolves (1990) won 7 Oscars at the March 1991 ceremony
    {81,
     "    ¿Cuántos premios Oscar ganó \"Bailando con lobos\" en la gala de 1991?"_cp850,
     " 1. Tres   2. Cinco   3. Siete   4. Nueve "_cp850,
     "3"},
    // Raiders of the Lost Ark (1981): Indiana Jones is a professor of archaeology
    {90,
     " ¿A qué se dedicaba Indiana Jones entre aventuras?"_cp850,
     " 1.Policía   2.Boxeador   3.Arqueólogo  4.Guardaespaldas"_cp850,
     "3"},
    // Citizen Kane (1941): Rosebud is Kane's childhood sled
    {91,
     "¿Qué era \"Rosebud\" en la película \"Ciudadano Kane\"?"_cp850,
     " 1.Un trineo   2.Un caballo   3.Una mujer   4.Un periódico"_cp850,
     "1"},
    // 2001: A Space Odyssey (1968, Kubrick): HAL 9000 is the ship's computer
    {96,
     " ¿Qué era HAL 9000 en la película \"2001: una odisea del espacio\"?"_cp850,
     " 1.Un astronauta  2.Un planeta  3.Un ordenador 4.Un satélite"_cp850,
     "3"},
    // Las edades de Lulú (1990, Bigas Luna) adapts Almudena Grandes's novel of 1989; the other
    // three are Almodóvar's own scripts
    {97,
     " ¿Qué película se basa en una novela de A. Grandes?"_cp850,
     " 1.Laberinto de pasiones  2.La ley del deseo  3.Entre tinieblas  4.Las edades de Lulú "_cp850,
     "4"},
    // Doctor Zhivago (1965), shot largely in Spain, was directed by David Lean
    {100,
     "    ¿Qué director rodó \"Doctor Zhivago\" en España?"_cp850,
     " 1.John Huston  2.Carol Reed  3.David Lean  4.Fred Zinnemann "_cp850,
     "3"},
    // Dr. No (1962): Sean Connery is the first James Bond of the cinema
    {101,
     "    ¿Qué actor fue el primer Bond de la gran pantalla?"_cp850,
     " 1.Roger Moore   2.Sean Connery   3.Timothy Dalton   4.George Lazenby "_cp850,
     "2"},
    // Alien (1979) was directed by Ridley Scott; Cameron and Fincher directed its sequels
    {108,
     "    ¿Quién fue el director de \"Alien, el octavo pasajero\"?"_cp850,
     " 1.James Cameron   2.John Carpenter   3.Ridley Scott   4.David Fincher"_cp850,
     "3"},
    // Who Framed Roger Rabbit (1988, Zemeckis) mixes cartoons and live action; the others do not
    {109,
     "¿Qué filme de 1988 mezclaba dibujos animados con actores reales?"_cp850,
     " 1.¿Quién engañó a Roger Rabbit?  2.Big 3.Willow 4.Rain Man"_cp850,
     "1"},
    // The Godfather I, II and III (1972-1990): Al Pacino is Michael Corleone
    {120,
     " ¿Qué actor dio vida a Michael Corleone en la trilogía de \"El padrino\"?"_cp850,
     " 1. Robert De Niro   2. Robert Duvall   3. Al Pacino   4. John Cazale"_cp850,
     "3"},
    // A Clockwork Orange (1971) was directed by Stanley Kubrick
    {121,
     "¿Qué director rodó \"La naranja mecánica\" en el año 1971?"_cp850,
     " 1.Ken Russell  2.John Boorman 3.Stanley Kubrick 4.Ken Loach"_cp850,
     "3"},
    // La escopeta nacional (1978) is Berlanga's; the others Almodóvar's, Saura's and Amenábar's
    {125,
     "    ¿Cuál de ellas es de Luis G. Berlanga?"_cp850,
     " 1.Mujeres al borde de un ataque de nervios  2.Cría cuervos  3.Tesis  4.La escopeta nacional "_cp850,
     "4"},
    // One Flew Over the Cuckoo's Nest (1975, Milos Forman): Jack Nicholson won the best actor Oscar
    {126,
     "    ¿Qué actor ganó el Oscar por \"Alguien voló sobre el nido del cuco\" (1975)?"_cp850,
     " 1.Dustin Hoffman  2.Al Pacino  3.Jack Nicholson  4.Robert De Niro"_cp850,
     "3"},
    // Matador (1986) was directed by Pedro Almodóvar
    {144,
     "    ¿Quién filmó \"Matador\"?"_cp850,
     "1.Pedro Almodóvar 2.Vicente Aranda 3.Eloy de la Iglesia 4.Bigas Luna"_cp850,
     "1"},
    // The Last Emperor (1987, Bertolucci) won all 9 Oscars it was nominated for, in April 1988
    {145,
     " ¿Cuántos Oscar ganó \"El último emperador\" en 1988?"_cp850,
     " 1.Nueve 2.Tres 3.Uno 4.Dos"_cp850,
     "1"},
    // Cría cuervos (1976) was written and directed by Carlos Saura
    {150,
     "    ¿Quién es el director de \"Cría cuervos\"?"_cp850,
     " 1.Carlos Saura  2.Víctor Erice 3.Mario Camus 4.Pilar Miró"_cp850,
     "1"},
    // Rocky (1976, John G. Avildsen): Sylvester Stallone is the boxer Rocky Balboa
    {151,
     " ¿Qué era Rocky Balboa en sus películas?"_cp850,
     " 1.Boxeador  2.Policía 3.Torero 4.Cartero"_cp850,
     "1"},
    // It Happened One Night (1934, Frank Capra): Clark Gable and Claudette Colbert (both Oscars)
    {180,
     " ¿Qué actriz acompañaba a Clark Gable en \"Sucedió una noche\", de Frank Capra?"_cp850,
     " 1.Katharine Hepburn   2.Greta Garbo   3.Bette Davis   4.Claudette Colbert "_cp850,
     "4"},
    // The Seventh Seal (1957) was written and directed by Ingmar Bergman
    {181,
     " ¿Quién dirigió \"El séptimo sello\" en 1957?"_cp850,
     " 1.Ingmar Bergman  2.Carl Dreyer  3.Lars von Trier 4.Jean Cocteau"_cp850,
     "1"},
    // Star Wars (George Lucas) opened in the United States in May 1977
    {216,
     "    ¿En qué año salió \"La guerra de las galaxias\"?"_cp850,
     " 1.En 1975   2.En 1977   3.En 1980  4.En 1983"_cp850,
     "2"},
    // Psycho (1960, Hitchcock) and its sequels: Anthony Perkins is Norman Bates
    {217,
     " ¿Qué actor fue Norman Bates en el cine?"_cp850,
     hitchcock_actors_options,
     "1"},
    // Vertigo (1958, Hitchcock): James Stewart is the lead, with Kim Novak
    {226,
     "    ¿Quién fue el protagonista de \"Vértigo\" con Kim Novak?"_cp850,
     hitchcock_actors_options,
     "2"},
    // Modern Times (1936) was written, directed by and stars Charles Chaplin
    {240,
     "   ¿Quién dirigió \"Tiempos modernos\"?"_cp850,
     " 1.Charles Chaplin 2.Buster Keaton 3.Fritz Lang 4.John Ford"_cp850,
     "1"},
    // The Wizard of Oz (1939, Victor Fleming): Judy Garland is Dorothy
    {241,
     " ¿Qué actriz fue Dorothy en \"El mago de Oz\"?"_cp850,
     " 1.Shirley Temple 2.Mae West 3.Judy Garland 4.Bette Davis "_cp850,
     "3"},
    // Lawrence of Arabia (1962, David Lean): Peter O'Toole is Lawrence; the other three play others
    {250,
     "    ¿Qué actor interpretó a Lawrence de Arabia en 1962?"_cp850,
     "1.Omar Sharif 2.Peter O´Toole 3.Alec Guinness 4.Anthony Quinn"_cp850,
     "2"},
    // Ran (1985) was directed by Akira Kurosawa
    {251,
     "¿Quién dirigió la película \"Ran\"?"_cp850,
     " 1.John Woo   2.Ang Lee   3.Zhang Yimou  4.Akira Kurosawa"_cp850,
     "4"},
    // Roman Holiday (1953, William Wyler): Gregory Peck is the reporter Joe Bradley
    {270,
     "    ¿Quién hizo de periodista en \"Vacaciones en Roma\" (1953)?"_cp850,
     " 1.Cary Grant  2.William Holden  3.Gregory Peck 4.Humphrey Bogart"_cp850,
     "3"},
    // Schindler's List (1993) won best picture in March 1994; the other three never won it
    {271,
     "¿Qué filme ganó el Oscar a la mejor película en 1994?"_cp850,
     " 1.E.T.   2.Tiburón   3.La lista de Schindler   4.El color púrpura "_cp850,
     "3"},
    // Dances with Wolves (1990) was directed by and stars Kevin Costner
    {288,
     " ¿Quién dirigió \"Bailando con lobos\"?"_cp850,
     " 1.Sydney Pollack  2.Clint Eastwood  3.Kevin Costner  4.Robert Redford "_cp850,
     "3"},
    // Unforgiven (1992) was directed by Clint Eastwood (Oscar for directing)
    {289,
     " ¿Quién rodó \"Sin perdón\" (1992)?"_cp850,
     "   1.Clint Eastwood   2.Sergio Leone   3.Kevin Costner   4.Sam Peckinpah"_cp850,
     "1"},
    // The Graduate (1967, Mike Nichols): Dustin Hoffman is Benjamin Braddock
    {256,
     "    ¿Qué actor protagonizó \"El graduado\" en 1967?"_cp850,
     " 1.Robert Redford  2.Al Pacino  3.Dustin Hoffman 4.Jon Voight"_cp850,
     "3"},
    // La dolce vita (1960) was directed by Federico Fellini (Palme d'Or)
    {257,
     "    ¿Quién dirigió \"La dolce vita\"?"_cp850,
     " 1.Luchino Visconti  2.Michelangelo Antonioni  3.Sergio Leone 4.Federico Fellini"_cp850,
     "4"},
    // Basic Instinct (1992, Paul Verhoeven): Sharon Stone is Catherine Tramell
    {400,
     "    ¿Qué actriz protagonizó \"Instinto básico\"?"_cp850,
     four_actresses_options,
     "4"},
    // La muerte de Mikel (1984) was directed by Imanol Uribe
    {401,
     " ¿Quién rodó \"La muerte de Mikel\"?"_cp850,
     "1.Vicente Aranda 2.Julio Medem 3.Pilar Miró 4.Imanol Uribe"_cp850,
     "4"},
    // Pretty Woman (1990, Garry Marshall): Julia Roberts is Vivian Ward
    {432,
     "¿Qué actriz protagonizó \"Pretty Woman\" ...?"_cp850,
     four_actresses_options,
     "2"},
    // Saturday Night Fever (1977, John Badham): John Travolta is Tony Manero
    {433,
     " ¿Quién hizo de Tony Manero en \"Fiebre del sábado noche\"?"_cp850,
     "   1.John Travolta   2.Patrick Swayze   3.Richard Gere   4.Sylvester Stallone"_cp850,
     "1"},
    // Furtivos (1975) was directed by José Luis Borau
    {450,
     " ¿Quién dirigió \"Furtivos\" en 1975?"_cp850,
     " 1.José Luis Borau   2.Carlos Saura   3.Jaime de Armiñán  4.Mario Camus"_cp850,
     "1"},
    // El crimen de Cuenca (shot 1979, held by a military court, released 1981) is Pilar Miró's
    {451,
     " ¿Quién dirigió \"El crimen de Cuenca\"?"_cp850,
     " 1.Pilar Miró   2.Josefina Molina   3.Ana Belén   4.Icíar Bollaín"_cp850,
     "1"},
    // Rebel Without a Cause (1955, Nicholas Ray): James Dean is Jim Stark, the rebel
    {480,
     "    ¿Quién fue el \"Rebelde sin causa\"?"_cp850,
     " 1.Marlon Brando 2.Montgomery Clift 3.Paul Newman 4.James Dean "_cp850,
     "4"},
    // 37°2 le matin (Betty Blue, 1986) was written and directed by Jean-Jacques Beineix
    {481,
     " ¿Quién rodó \"37°2 le matin\"?"_cp850,
     "   1.Jean-Jacques Beineix   2.Luc Besson   3.Leos Carax   4.Claude Berri "_cp850,
     "1"},
    // Platoon (1986) was written and directed by Oliver Stone (Oscar for directing)
    {500,
     "    ¿Quién dirigió \"Platoon\" (1986)?"_cp850,
     "1.Francis Ford Coppola  2.Oliver Stone  3.Stanley Kubrick  4.Michael Cimino"_cp850,
     "2"},
    // Manhattan (1979) was written and directed by Woody Allen, who also stars
    {501,
     "¿Quién rodó \"Manhattan\" en 1979?"_cp850,
     " 1.Woody Allen   2.Martin Scorsese   3.Sidney Lumet  4.Peter Bogdanovich"_cp850,
     "1"},
    // Casablanca (Michael Curtiz) premiered in New York in November 1942
    {540,
     "    ¿En qué año se estrenó \"Casablanca\"?"_cp850,
     " 1. En 1942   2. En 1936   3. En 1948   4. En 1954"_cp850,
     "1"},
    // French Connection (1971, William Friedkin): Fernando Rey is the drug smuggler Alain Charnier
    {541,
     "    ¿Qué personaje hacía Fernando Rey en \"French Connection\"?"_cp850,
     " 1.Un traficante  2.Un policía  3.Un juez  4.Un cura"_cp850,
     "1"},
    // The Sound of Music (Robert Wise) opened in March 1965
    {576,
     " ¿En qué año salió el filme \"Sonrisas y lágrimas\"?"_cp850,
     "1.En 1965  2.En 1958  3.En 1971  4.En 1977"_cp850,
     "1"},
    // Kika (1993) was written and directed by Pedro Almodóvar
    {577,
     "    ¿De quién es \"Kika\"....?"_cp850,
     " 1.Bigas Luna  2.Julio Medem  3.Pilar Miró  4.Pedro Almodóvar"_cp850,
     "4"},
    // Mad Max (1979, George Miller): Mel Gibson is Max Rockatansky
    {600,
     "    ¿Quién fue Mad Max en 1979...?"_cp850,
     "1.Tom Cruise  2.Kurt Russell  3.Mel Gibson  4.Nick Nolte"_cp850,
     "3"},
    // Gandhi (1982) was directed by Richard Attenborough (Oscar for directing)
    {601,
     "    ¿Quién filmó \"Gandhi\"....?"_cp850,
     " 1. David Lean   2. Richard Attenborough   3. James Ivory   4. Hugh Hudson"_cp850,
     "2"},
    // Gandhi (1982) won 8 Oscars at the 1983 ceremony
    {625,
     "¿Cuántos Oscar ganó \"Gandhi\"..?"_cp850,
     " 1. Ninguno   2. Cuatro   3. Seis   4. Ocho "_cp850,
     "4"},
    // Dirty Harry (1971, Don Siegel): Clint Eastwood is Inspector Harry Callahan
    {626,
     "¿Quién fue \"Harry el sucio\" (1971)...?"_cp850,
     "   1.Charles Bronson   2.Clint Eastwood   3.Steve McQueen   4.Charlton Heston"_cp850,
     "2"},
    // Psycho (Hitchcock) opened in June 1960
    {648,
     " ¿De qué año es la película \"Psicosis\"?"_cp850,
     " 1. 1950   2. 1955   3. 1965   4. 1960"_cp850,
     "4"},
    // King Kong (1933): Kong is a giant gorilla
    {649,
     "    ¿Qué era King Kong en 1933....?"_cp850,
     " 1.Un león   2.Un oso   3.Un gorila  4.Un robot"_cp850,
     "3"},
    // Jaws (Spielberg) opened in June 1975
    {720,
     "¿De qué año es \"Tiburón\"..?"_cp850,
     " 1.De 1970  2.De 1972  3.De 1975  4.De 1978"_cp850,
     "3"},
    // Cabaret (1972) was directed by Bob Fosse (Oscar for directing)
    {721,
     "    ¿Quién rodó \"Cabaret\"...?"_cp850,
     " 1.Bob Fosse   2.Vincente Minnelli   3.Stanley Donen   4.Robert Wise"_cp850,
     "1"},
    // The Sting (1973) was directed by George Roy Hill (Oscar for directing)
    {750,
     "    ¿Quién dirigió \"El golpe\" en 1973 ?"_cp850,
     "1.George Roy Hill  2.Sydney Pollack  3.Alan J. Pakula  4.Robert Altman"_cp850,
     "1"},
    // Moby Dick (1956, John Huston): the white whale that Captain Ahab hunts
    {751,
     "¿Qué era \"Moby Dick\" en el cine ?"_cp850,
     "  1.Ballena  2.Barco  3.Tiburón  4.Capitán"_cp850,
     "1"},
    // Flipper (1963, and the 1996 remake): Flipper is a bottlenose dolphin, not an orca
    {864,
     "¿Qué clase de animal era \"Flipper\"....?"_cp850,
     "1.Una foca  2.Un delfín  3.Una orca  4.Un tiburón"_cp850,
     "2"},
    // To Kill a Mockingbird (1962): Gregory Peck plays the lawyer Atticus Finch (Oscar)
    {865,
     " ¿Qué oficio tenía Atticus Finch...?"_cp850,
     " 1.Abogado   2.Médico   3.Sheriff  4.Juez"_cp850,
     "1"},
    // The Godfather (1972) is based on Mario Puzo's 1969 novel; Puzo co-wrote the script
    {900,
     "    ¿Quién escribió la novela en la que se basa \"El padrino\"?"_cp850,
     " 1.Mario Puzo   2.Truman Capote   3.Ernest Hemingway   4.F. Scott Fitzgerald"_cp850,
     "1"},
    // Amadeus (1984, Milos Forman): Tom Hulce is Mozart; F. Murray Abraham is Salieri
    {901,
     "    ¿Quién fue Mozart en \"Amadeus\" (1984)..?"_cp850,
     "1.Rob Lowe  2.Tom Hulce  3.Sean Penn  4.Matt Dillon"_cp850,
     "2"},
    // Cinema Paradiso (1988) was written and directed by Giuseppe Tornatore
    {1080,
     "¿Quién es el director de \"Cinema Paradiso\"?"_cp850,
     " 1.Ettore Scola   2.Giuseppe Tornatore   3.Dino Risi  4.Nanni Moretti"_cp850,
     "2"},
    // Fargo (1996) was directed by Joel Coen, written with his brother Ethan
    {1081,
     "¿Quién dirigió \"Fargo\" (1996)...?"_cp850,
     "  1.Quentin Tarantino  2.Joel Coen  3.Francis Ford Coppola  4.Martin Scorsese"_cp850,
     "2"},
    // The Piano (1993, Jane Campion): Holly Hunter is Ada (best actress Oscar)
    {1296,
     "    ¿Qué actriz fue protagonista de \"El piano\" (1993)...?"_cp850,
     "  1.Emma Thompson  2.Jodie Foster  3.Meryl Streep  4.Holly Hunter"_cp850,
     "4"},
    // The Discreet Charm of the Bourgeoisie (1972) was directed by Luis Buñuel (Oscar)
    {1297,
     "¿Quién dirigió \"El discreto encanto de la burguesía\"?"_cp850,
     " 1.Carlos Saura   2.Luis Buñuel   3.Jean Renoir   4.Louis Malle"_cp850,
     "2"},
}};

// clang-format on

} // namespace

std::span<const QuestionRecord> question_bank() {
    return bank;
}

const QuestionRecord* find_question(int draw_value) {
    for (const QuestionRecord& record : bank) {
        if (record.draw_value == draw_value) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace zv::questions
