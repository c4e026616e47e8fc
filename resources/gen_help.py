#!/usr/bin/env python3
"""Writes the help pages of ZEFT 3D in English and Spanish: a contents page
and one short page per help topic, with the Qt Help project (.qhp) that
qhelpgenerator compiles into zeft3d_en.qch and zeft3d_es.qch. Each topic page
carries its topic number as a keyword id, so the program opens it by number.

usage: gen_help.py OUT_DIR   (writes OUT_DIR/en/... and OUT_DIR/es/...)"""
import html
import os
import sys

GROUPS = {
    1: ("Pointer and view", "Puntero y vista"),
    2: ("Points and coordinates", "Puntos y coordenadas"),
    3: ("Lines and curves", "Rectas y curvas"),
    4: ("Surfaces and solids", "Superficies y cuerpos"),
    5: ("Derived constructions", "Construcciones derivadas"),
    6: ("Transformations", "Transformaciones"),
    7: ("Measures and calculator", "Medidas y calculadora"),
    8: ("Editing, text, macros, animation and iteration", "Edición, texto, macros, animación e iteración"),
}

# Said on the pages of the tools that make the points they want.
AUTO_EN = ("\nWhere a point is wanted, a click in empty space makes a new one on the work plane under the mouse; "
           "hold Shift and move the mouse to raise or lower the 3D cursor, and the work plane with it, before you "
           "click.")
AUTO_ES = ("\nDonde hace falta un punto, una pulsación en el espacio vacío crea uno nuevo en el plano de trabajo bajo "
           "el ratón; mantenga pulsada la tecla Mayúsculas y mueva el ratón para subir o bajar el cursor 3D, y con "
           "él el plano de trabajo, antes de pulsar.")

# topic: (English title, English text, Spanish title, Spanish text); a line
# break in a text starts a new paragraph, and lines that begin with "* " make a
# list.
TOPICS = {
    1001: ("Pointer",
           "Click an element to select it and click it again to deselect it; the other elements stay selected, "
           "and a click in empty space clears the selection. Drag a free point to move it and everything built on "
           "it follows. Numbers, texts and buttons move with the mouse or the arrow keys; "
           "plus and minus step a selected free number.",
           "Puntero",
           "Pulse sobre un elemento para seleccionarlo y otra vez para quitarlo de la selección; los demás siguen "
           "seleccionados, y una pulsación en el espacio vacío borra la selección. Arrastre un punto libre y todo "
           "lo construido sobre él lo sigue. Números, textos y botones se mueven con el ratón o las flechas; "
           "más y menos cambian el número libre seleccionado."),
    1002: ("Pan", "Drag in the view to slide the whole scene up, down and sideways. The plain drag goes faster "
           "the farther you are from the scene; with Shift held the scene slides at one fixed pace, which at the "
           "usual viewing distance is about half as fast, for fine placing.\nWith Ctrl held the scene stays where "
           "it is and all the numbers, coordinates, buttons and texts on the screen move together instead.",
           "Desplazar", "Arrastre en la vista para mover toda la escena arriba, abajo y a los lados. El arrastre "
           "normal es más rápido cuanto más lejos está la escena; con la tecla Mayúsculas pulsada la escena se "
           "mueve a un paso fijo, que a la distancia habitual es más o menos la mitad de rápido, para ajustes "
           "finos.\nCon la tecla Ctrl pulsada la escena no se mueve y, en su lugar, se mueven juntos todos los "
           "números, coordenadas, botones y textos de la pantalla."),
    1003: ("Zoom", "Drag up to come nearer to the scene, down to move away from it. With Shift held each move "
           "is three times finer.",
           "Zoom", "Arrastre hacia arriba para acercarse a la escena y hacia abajo para alejarse. Con la tecla "
           "Mayúsculas pulsada cada movimiento es tres veces más fino."),
    1004: ("Rotate view", "Drag sideways to turn the scene about the z axis, and up or down to tilt it; both "
           "turns are about the origin of the axes. With Shift held each move is three times finer. The View "
           "menu also offers the standard views and an automatic rotation.",
           "Girar la vista", "Arrastre a los lados para girar la escena alrededor del eje z, y arriba o abajo "
           "para inclinarla; los dos giros son alrededor del origen de los ejes. Con la tecla Mayúsculas pulsada "
           "cada movimiento es tres veces más fino. El menú Ver ofrece también las vistas estándar y un giro "
           "automático."),
    2001: ("Free point", "Click in space to place a point on the work plane under the mouse; hold Shift to move "
           "it up or down instead. A click on a line, segment, vector, ray, circle, arc, conic, plane, polygon, "
           "sphere, cylinder or cone places a point that stays on it; where two of them cross, the click takes "
           "their intersection point.",
           "Punto libre", "Pulse en el espacio para poner un punto en el plano de trabajo bajo el ratón; con "
           "Mayúsculas se mueve hacia arriba o abajo. Pulsando sobre una recta, segmento, vector, semirrecta, "
           "circunferencia, arco, cónica, plano, polígono, esfera, cilindro o cono el punto queda sobre ese "
           "elemento; donde dos de ellos se cortan, se toma su punto de intersección."),
    2002: ("Intersection point", "Click two elements that cross, one after the other, to make the points where "
           "they meet: lines, segments, vectors, rays, circles, arcs, conics, planes, polygons, spheres, cylinders "
           "and cones can be taken, but not every pair. After the first click only what the tool can cross with "
           "it can be clicked:\n"
           "* after a line, segment, vector or ray: any of them;\n"
           "* after a circle or arc: a line, segment, vector, ray, circle, arc, plane, polygon or sphere;\n"
           "* after a conic: a line, segment, vector, ray, plane or polygon;\n"
           "* after a plane or polygon: any of them but a sphere, cylinder or cone;\n"
           "* after a sphere: a line, segment, vector, ray, circle or arc;\n"
           "* after a cylinder or cone: a line, segment, vector or ray only.\n"
           "For the common point of three planes or polygons, click all three. A circle, arc, conic, sphere, cylinder or cone gives both crossing points at once, but not a point the two "
           "already share by construction: a line drawn through a point of a circle gives only its other crossing. "
           "A click in empty space makes no point. The circle or conic where a plane meets a sphere, cylinder or "
           "cone comes from the Intersection line tool.",
           "Punto de intersección", "Pulse, uno tras otro, dos elementos que se cortan para crear los puntos en que "
           "se encuentran: sirven rectas, segmentos, vectores, semirrectas, circunferencias, arcos, cónicas, planos, "
           "polígonos, esferas, cilindros y conos, pero no cualquier pareja. Tras la primera pulsación solo se "
           "puede pulsar lo que la herramienta sabe cortar con ella:\n"
           "* tras una recta, segmento, vector o semirrecta: cualquiera de ellos;\n"
           "* tras una circunferencia o un arco: una recta, segmento, vector, semirrecta, circunferencia, arco, "
           "plano, polígono o esfera;\n"
           "* tras una cónica: una recta, segmento, vector, semirrecta, plano o polígono;\n"
           "* tras un plano o un polígono: cualquiera salvo una esfera, un cilindro o un cono;\n"
           "* tras una esfera: una recta, segmento, vector, semirrecta, circunferencia o arco;\n"
           "* tras un cilindro o un cono: solo una recta, segmento, vector o semirrecta.\n"
           "Para el punto común de tres planos o polígonos, pulse los tres. Una circunferencia, arco, cónica, esfera, cilindro o cono da a la vez sus "
           "dos puntos de corte, pero no un punto que los dos ya comparten por construcción: una recta trazada por "
           "un punto de una circunferencia da solo el otro punto de corte. Una pulsación en el espacio vacío no "
           "crea ningún punto. La circunferencia o la cónica en que un plano corta a una esfera, un cilindro o un "
           "cono se obtiene con la herramienta Recta intersección."),
    2003: ("Plot points", "Type the three coordinates of a point, as numbers or formulas, and press the Point "
           "button to place it; each press adds one more point, and OK keeps them all.",
           "Trazar puntos", "Escriba las tres coordenadas de un punto, como números o fórmulas, y pulse el botón "
           "Punto para colocarlo; cada pulsación añade otro punto, y con OK se conservan todos."),
    2004: ("Point by coordinates", "Click three numbers in the view: they give the x, y and z coordinates of the "
           "new point, in that order.",
           "Punto por coordenadas", "Pulse tres números de la vista: dan las coordenadas x, y, z del punto nuevo, "
           "en ese orden."),
    2005: ("Coordinates", "Click a point to show its coordinates in the view; they follow it when it moves.",
           "Coordenadas", "Pulse un punto para mostrar sus coordenadas en la vista; cambian cuando se mueve."),
    3001: ("Vector", "Click the origin and then the end of the vector.",
           "Vector", "Pulse el origen y luego el extremo del vector."),
    3002: ("Segment", "Click the two end points of the segment.",
           "Segmento", "Pulse los dos extremos del segmento."),
    3003: ("Line", "Click two points of the line.", "Recta", "Pulse dos puntos de la recta."),
    3004: ("Ray", "Click the origin of the ray and then a point it passes through.",
           "Semirrecta", "Pulse el origen de la semirrecta y luego un punto por el que pasa."),
    3005: ("Circle", "Click three points of the circle; or click a point and a line, segment, vector or ray, in "
           "either order, for the circle the point draws turning about that axis.",
           "Circunferencia", "Pulse tres puntos de la circunferencia; o pulse un punto y una recta, segmento, vector "
           "o semirrecta, en cualquier orden, para la circunferencia que describe el punto al girar alrededor de "
           "ese eje."),
    3006: ("Intersection line", "Click two planes to make the line where they meet. A plane and a sphere, or "
           "two spheres, give their circle; a plane and a cylinder or cone give their conic.",
           "Recta intersección", "Pulse dos planos para crear la recta en la que se cortan. Un plano y una esfera, "
           "o dos esferas, dan su circunferencia; un plano y un cilindro o un cono, su cónica."),
    3007: ("Arc", "Click three points: the start, a point on the way and the end of the arc.",
           "Arco", "Pulse tres puntos: el comienzo, un punto intermedio y el final del arco."),
    3008: ("Conic", "Click five points that lie in one plane; the conic through them is drawn: an ellipse, a "
           "parabola, a hyperbola or a pair of lines, as the points fall. Five points that are not in one plane "
           "give no conic.",
           "Cónica", "Pulse cinco puntos de un mismo plano; se dibuja la cónica que pasa por ellos: una elipse, una "
           "parábola, una hipérbola o un par de rectas, según estén los puntos. Cinco puntos que no están en un "
           "plano no dan ninguna cónica."),
    4001: ("Plane", "Click three points that the plane passes through.",
           "Plano", "Pulse tres puntos por los que pasa el plano."),
    4002: ("Polygon", "Click the vertices in order and click the first one again to close the polygon.",
           "Polígono", "Pulse los vértices en orden y otra vez el primero para cerrar el polígono."),
    4003: ("Regular polygon", "Click a vertex and a line, segment, vector or ray, in either order, as the axis "
           "through the centre, perpendicular to the polygon's plane; then choose the number of sides.",
           "Polígono regular", "Pulse un vértice y una recta, segmento, vector o semirrecta, en cualquier orden, "
           "como eje que pasa por el centro, perpendicular al plano del polígono; luego elija el número de lados."),
    4004: ("Sphere", "Click the centre and then a point of the sphere, a segment or vector whose length is the "
           "radius, or a number that gives the radius.",
           "Esfera", "Pulse el centro y luego un punto de la esfera, un segmento o vector cuya longitud es el "
           "radio, o un número que da el radio."),
    4005: ("Regular polyhedron", "Click a vertex and a line, segment, vector or ray, in either order, as the "
           "axis through the centre of its first face, perpendicular to it; then choose one of the five regular "
           "solids.",
           "Poliedro regular", "Pulse un vértice y una recta, segmento, vector o semirrecta, en cualquier orden, "
           "como eje que pasa por el centro de su primera cara, perpendicular a ella; luego elija uno de los cinco "
           "poliedros regulares."),
    4006: ("Cylinder", "Click a point of the surface and a line, segment, vector or ray as the axis, in either "
           "order; the two points of the axis are the centres of the two bases.",
           "Cilindro", "Pulse un punto de la superficie y una recta, segmento, vector o semirrecta como eje, en "
           "cualquier orden; los dos puntos del eje son los centros de las dos bases."),
    4007: ("Cone", "Click a point of the surface, then the centre of the base and last the apex.\nThe base lies "
           "in the plane through its centre at right angles to the axis, and the line from the apex through the "
           "surface point, prolonged to that plane, marks the rim of the base. So the side of the cone passes "
           "through the surface point only when the point lies between the base and the apex; a point farther "
           "from the apex than the base lies on the side prolonged beyond the base.\nA point nearly level with the "
           "apex gives a very wide base, and a point level with the apex, or on the axis, gives no cone.",
           "Cono", "Pulse un punto de la superficie, luego el centro de la base y por último el vértice.\nLa base "
           "está en el plano que pasa por su centro perpendicular al eje, y la recta que va del vértice al punto "
           "de la superficie, prolongada hasta ese plano, marca el borde de la base. Por eso la superficie lateral "
           "del cono pasa por el punto solo cuando este está entre la base y el vértice; un punto más alejado del "
           "vértice que la base queda en la prolongación de la superficie, más allá de la base.\nUn punto casi a "
           "la altura del vértice da una base muy ancha, y un punto a la altura del vértice, o sobre el eje, no da "
           "ningún cono."),
    4500: ("Locus", "Click the element whose trace you want (a point, segment, vector, circle, arc or curve) and "
           "then the free number or the point on an object that moves it; a point on a surface must lie on a "
           "parallelogram. The program runs the second through its whole range and draws the curve or surface the "
           "first one sweeps. The element must depend on the second; otherwise nothing is made. For a point, hold "
           "Ctrl when you click a free number and then click a second free number: the point sweeps a surface.",
           "Lugar geométrico", "Pulse el elemento cuya traza desea (un punto, segmento, vector, circunferencia, arco "
           "o curva) y luego el número libre o el punto sobre un objeto que lo mueve; un punto sobre una superficie "
           "debe estar sobre un paralelogramo. El programa lleva al segundo por todo su recorrido y dibuja la curva "
           "o superficie que describe el primero. El elemento debe depender del segundo; si no, no se crea nada. "
           "Para un punto, pulse un número libre con Ctrl y luego otro número libre: el punto describe una "
           "superficie."),
    5001: ("Midpoint", "Click two points, or a segment or vector, to make its midpoint.",
           "Punto medio", "Pulse dos puntos, o un segmento o un vector, para crear su punto medio."),
    5002: ("Bisector plane", "Click two points, or a segment or vector, to make the plane of the points equally "
           "far from the two points or the two ends.",
           "Plano mediador", "Pulse dos puntos, o un segmento o un vector, para crear el plano de los puntos que "
           "están a igual distancia de los dos puntos o de los dos extremos."),
    5003: ("Parallel", "Click a point and a line or plane: the parallel through the point is made.",
           "Paralela", "Pulse un punto y una recta o un plano: se crea la paralela por el punto."),
    5004: ("Perpendicular", "Click a point and a line or plane: the perpendicular through the point is made. "
           "With a line, hold Ctrl on the second click for the plane through the point perpendicular to it.",
           "Perpendicular", "Pulse un punto y una recta o un plano: se crea la perpendicular por el punto. Con una "
           "recta, mantenga pulsada la tecla Ctrl al hacer la segunda pulsación para obtener el plano perpendicular "
           "a ella por el punto."),
    5005: ("Centre of a circle", "Click a circle, arc or conic to mark its centre.",
           "Centro", "Pulse una circunferencia, arco o cónica para marcar su centro."),
    5006: ("Vector sum", "Click two vectors and a point: their sum is drawn from that point.",
           "Suma de vectores", "Pulse dos vectores y un punto: su suma se dibuja desde ese punto."),
    6001: ("Central symmetry", "Click the element and then the centre of the symmetry.",
           "Simetría central", "Pulse el elemento y luego el centro de la simetría."),
    6002: ("Axial symmetry", "Click the element and then the line that is the axis.",
           "Simetría axial", "Pulse el elemento y luego la recta que hace de eje."),
    6003: ("Plane symmetry", "Click the element and then the mirror plane.",
           "Simetría especular", "Pulse el elemento y luego el plano espejo."),
    6004: ("Translation", "Click the element and then the vector it is moved by, or two points that already "
           "exist: it is moved from the first to the second. The tool makes no points: a click in empty space does "
           "nothing.",
           "Traslación", "Pulse el elemento y luego el vector de la traslación, o dos puntos que ya existan: se "
           "traslada del primero al segundo. La herramienta no crea puntos: una pulsación en el espacio vacío no "
           "hace nada."),
    6005: ("Rotation", "Click the element, the axis line and the number that gives the angle.",
           "Giro", "Pulse el elemento, la recta del eje y el número que da el ángulo."),
    6010: ("Point moved by a number", "Click a point, then a second point or a circle the first one lies on by "
           "construction, and then a number: a new point is made that far from the first, towards the second point "
           "or along the circle.",
           "Punto desplazado por un número", "Pulse un punto, luego un segundo punto o una circunferencia sobre la "
           "que está el primero por construcción, y después un número: se crea un punto a esa distancia del "
           "primero, hacia el segundo punto o a lo largo de la circunferencia."),
    7001: ("Length", "Click a segment or vector, a circle, arc or polygon to measure its length or perimeter; or "
           "two points, two lines, or a point and a line or plane to measure the distance between them.",
           "Longitud", "Pulse un segmento o vector, una circunferencia, un arco o un polígono para medir su longitud "
           "o perímetro; o dos puntos, dos rectas, o un punto y una recta o plano para medir la distancia entre "
           "ellos."),
    7002: ("Angle", "Click three points (the vertex second), a line and a plane, or two planes to measure the "
           "angle between them.",
           "Ángulo", "Pulse tres puntos (el vértice en segundo lugar), una recta y un plano, o dos planos para medir "
           "el ángulo que forman."),
    7003: ("Area", "Click a circle, a polygon or regular polygon, a sphere or a regular polyhedron to measure its "
           "area.",
           "Área", "Pulse una circunferencia, un polígono o polígono regular, una esfera o un poliedro regular para "
           "medir su área."),
    7004: ("Volume", "Click a sphere or a regular polyhedron to measure its volume.",
           "Volumen", "Pulse una esfera o un poliedro regular para medir su volumen."),
    7010: ("Calculate", "Type a formula in the calculator; click numbers in the view to use them as letters. "
           "The result is a number that follows its inputs.",
           "Calcular", "Escriba una fórmula en la calculadora; pulse números de la vista para usarlos como letras. "
           "El resultado es un número que sigue a sus datos."),
    7011: ("Parameter", "Type a formula in the calculator; click numbers in the view to use them as letters. "
           "Press the result to drop it into the view as a free number that keeps its value and can be changed by "
           "hand.",
           "Parámetro", "Escriba una fórmula en la calculadora; pulse números de la vista para usarlos como letras. "
           "Pulse el resultado para llevarlo a la vista como un número libre que guarda su valor y se puede cambiar "
           "a mano."),
    8001: ("Text", "Click where the text goes and type it; fonts, sizes and colours can be mixed.",
           "Texto", "Pulse donde va el texto y escríbalo; se pueden mezclar tipos, tamaños y colores."),
    8002: ("Edit element", "Click an element to change its name, colour, size and other properties.",
           "Editar elemento", "Pulse un elemento para cambiar su nombre, color, tamaño y demás propiedades."),
    8003: ("Delete element", "Click an element to delete it together with everything built on it.",
           "Borrar elemento", "Pulse un elemento para borrarlo junto con todo lo construido sobre él."),
    8004: ("Hide/show", "Click an element to hide it. A hidden element can be clicked only while hidden "
           "elements are shown (View > Show hidden elements, F8); they are then drawn in the colour of hidden "
           "elements, and a click on one shows it again.",
           "Ocultar/mostrar", "Pulse un elemento para ocultarlo. Un elemento oculto solo se puede pulsar mientras "
           "se muestran los elementos ocultos (Ver > Mostrar los elementos ocultos, F8); entonces se dibujan con "
           "el color de los elementos ocultos, y una pulsación sobre uno lo muestra de nuevo."),
    8005: ("Redefine point", "Click a point and then its new definition: another point, the crossing of two "
           "elements, the object it should lie on, or empty space to free it. Everything built on it stays.\n"
           "The freed point goes on the work plane under the mouse; hold Shift and move the mouse to raise or lower "
           "the 3D cursor, and the work plane with it, before you click.",
           "Redefinir punto", "Pulse un punto y luego su nueva definición: otro punto, el cruce de dos elementos, "
           "el objeto sobre el que debe estar, o el espacio para liberarlo. Todo lo construido sobre él se conserva.\n"
           "El punto liberado queda en el plano de trabajo bajo el ratón; mantenga pulsada la tecla Mayúsculas y "
           "mueva el ratón para subir o bajar el cursor 3D, y con él el plano de trabajo, antes de pulsar."),
    8006: ("Hide/show button", "Click the elements the button hides and shows, then place the button.",
           "Botón ocultar/mostrar", "Pulse los elementos que el botón oculta y muestra, y luego coloque el botón."),
    8007: ("Movement button", "Click points in pairs, each point to move and then the point it goes to, which "
           "must not be built from it; then click in empty space to place the button. Pressing it moves each point "
           "onto its partner.",
           "Botón de movimiento", "Pulse puntos por parejas, cada punto que hay que mover y luego el punto al que "
           "va, que no debe estar construido a partir de él; después pulse en un lugar vacío para colocar el "
           "botón. Al pulsarlo, cada punto pasa a ocupar el lugar de su pareja."),
    8010: ("Apply macro", "Choose a macro, then click the elements it asks for, in order.",
           "Aplicar macro", "Elija una macro y pulse los elementos que pide, en orden."),
    8011: ("Macro initial and final objects", "Click the elements a new macro starts from, then those it "
           "builds; the steps between them become the macro.",
           "Objetos iniciales y finales", "Pulse los elementos de los que parte una macro nueva y luego los que "
           "construye; los pasos entre ellos forman la macro."),
    8012: ("Applying a macro", "The macro waits for its next input; the status bar names the kind of element to "
           "click. Esc stops it.",
           "Aplicando una macro", "La macro espera su siguiente dato; la barra de estado indica qué elemento pulsar. "
           "Esc la detiene."),
    8020: ("Animation", "Click free numbers, and points that lie on lines, segments, vectors, rays, circles, arcs "
           "or conics, to set them running; click one again to stop it. Points on planes, polygons, spheres, "
           "cylinders or cones do not run, nor do free points or other elements.\nA number runs from its minimum "
           "to its maximum and back; a point runs to and fro along a segment, vector, arc, line or ray, and on a "
           "circle or conic it keeps one direction and starts over each time it reaches the end. Speed and "
           "direction are set in the animation dialog.",
           "Animación", "Pulse números libres, y puntos situados sobre rectas, segmentos, vectores, semirrectas, "
           "circunferencias, arcos o cónicas, para ponerlos en marcha; pulse otra vez uno para detenerlo. Los "
           "puntos sobre planos, polígonos, esferas, cilindros o conos no se mueven, ni tampoco los puntos libres "
           "ni los demás elementos.\nUn número va de su mínimo a su máximo y vuelve; un punto va y viene por un "
           "segmento, vector, arco, recta o semirrecta, y por una circunferencia o una cónica sigue siempre en el "
           "mismo sentido y vuelve a empezar cada vez que llega al final. La velocidad y el sentido se eligen en "
           "el diálogo de animación."),
    8025: ("Iteration", "A construction step is repeated on its own results as many times as you choose.\nIn the "
           "Iteration dialog, “Edit the row” closes the dialog so that you click the initial objects in the view: "
           "each is numbered there, and a second click takes it out again. A row takes points and numbers only; a "
           "click on anything else is ignored.\nChoose Iteration again (Transform menu, Ctrl+I) to come back to the "
           "dialog; “New row” collects in the same way the images of the initial objects after one step, in the same "
           "order and of the same kinds.\n“Number of iterations” lets you click a number in the view, or click in "
           "empty space to type the count. “Create the iteration” can be pressed once every row has as many entries "
           "as the first, of the same kinds, and an image depends on an initial object.",
           "Iteración", "Un paso de construcción se repite sobre sus propios resultados las veces que elija.\nEn el "
           "diálogo Iteración, «Editar la fila» cierra el diálogo para que pulse en la vista los objetos iniciales: "
           "cada uno queda numerado, y otra pulsación lo quita. Una fila solo admite puntos y números; una "
           "pulsación sobre cualquier otra cosa no se tiene en cuenta.\nElija de nuevo Iteración (menú Transformar, "
           "Ctrl+I) para volver al diálogo; «Fila nueva» recoge del mismo modo las imágenes de los objetos iniciales "
           "tras un paso, en el mismo orden y de los mismos tipos.\n«Número de iteraciones» permite pulsar un número "
           "de la vista, o pulsar en el espacio vacío para escribir la cantidad. «Crear la iteración» se puede "
           "pulsar cuando cada fila tiene tantos elementos como la primera, de los mismos tipos, y alguna imagen "
           "depende de un objeto inicial."),
}

# The tools that make the points they want, each page with AUTO_EN and AUTO_ES.
for _topic in (3001, 3002, 3003, 3004, 3005, 3007, 3008, 4001, 4002, 4003, 4004, 4005, 4006, 4007,
               5001, 5002, 5003, 5004, 5006, 8010, 8012):
    _t = TOPICS[_topic]
    TOPICS[_topic] = (_t[0], _t[1] + AUTO_EN, _t[2], _t[3] + AUTO_ES)

LANG = {
    "en": {"title": "ZEFT 3D Help", "contents": "Contents",
           "intro": "ZEFT 3D builds constructions in space: every element is made from earlier ones, and when a "
                    "free element moves, everything that depends on it follows. Choose a tool, then click in the "
                    "view; F1 opens the page of the tool in use.",
           "back": "Contents"},
    "es": {"title": "Ayuda de ZEFT 3D", "contents": "Contenido",
           "intro": "ZEFT 3D construye figuras en el espacio: cada elemento se hace a partir de otros anteriores, y "
                    "cuando un elemento libre se mueve, todo lo que depende de él lo sigue. Elija una herramienta y "
                    "pulse en la vista; F1 abre la página de la herramienta en uso.",
           "back": "Contenido"},
}


def page(title, body):
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s</title></head>\n'
            '<body>\n%s\n</body></html>\n' % (html.escape(title), body))


def paragraphs(text):
    """The HTML of a topic's text: a paragraph per line, a list for the lines that begin with "* "."""
    out = []
    for line in text.split("\n"):
        if line.startswith("* "):
            if not out or out[-1] != "</ul>":
                out.append("<ul>")
            else:
                out.pop()
            out.append("<li>%s</li>" % html.escape(line[2:]))
            out.append("</ul>")
        else:
            out.append("<p>%s</p>" % html.escape(line))
    return "\n".join(out)


def topic_title(topic, lang):
    t = TOPICS[topic]
    return t[0] if lang == "en" else t[2]


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build(out_dir, lang):
    d = os.path.join(out_dir, lang)
    os.makedirs(d, exist_ok=True)
    words = LANG[lang]
    gi = 0 if lang == "en" else 1
    # Contents page: the topics by group.
    parts = ["<h1>%s</h1>" % html.escape(words["title"]), "<p>%s</p>" % html.escape(words["intro"])]
    for g in sorted(GROUPS):
        parts.append("<h2>%s</h2>\n<ul>" % html.escape(GROUPS[g][gi]))
        for topic in sorted(t for t in TOPICS if t // 1000 == g):
            parts.append('<li><a href="topic%d.html">%s</a></li>' % (topic, html.escape(topic_title(topic, lang))))
        parts.append("</ul>")
    write(os.path.join(d, "index.html"), page(words["title"], "\n".join(parts)))
    for topic, t in TOPICS.items():
        title, text = (t[0], t[1]) if lang == "en" else (t[2], t[3])
        body = ('<h1>%s</h1>\n%s\n<p><a href="index.html">%s</a></p>'
                % (html.escape(title), paragraphs(text), html.escape(words["back"])))
        write(os.path.join(d, "topic%d.html" % topic), page(title, body))

    # The Qt Help project.
    toc = ['<section title="%s" ref="index.html">' % html.escape(words["title"])]
    for g in sorted(GROUPS):
        first = min(t for t in TOPICS if t // 1000 == g)
        toc.append('  <section title="%s" ref="topic%d.html">' % (html.escape(GROUPS[g][gi]), first))
        for topic in sorted(t for t in TOPICS if t // 1000 == g):
            toc.append('    <section title="%s" ref="topic%d.html"/>'
                       % (html.escape(topic_title(topic, lang)), topic))
        toc.append("  </section>")
    toc.append("</section>")
    keywords = ['<keyword name="%s" id="%d" ref="topic%d.html"/>'
                % (html.escape(topic_title(topic, lang)), topic, topic) for topic in sorted(TOPICS)]
    files = ["<file>index.html</file>"] + ["<file>topic%d.html</file>" % t for t in sorted(TOPICS)]
    qhp = ('<?xml version="1.0" encoding="UTF-8"?>\n<QtHelpProject version="1.0">\n'
           '<namespace>org.zeft3d.help.%s</namespace>\n<virtualFolder>doc</virtualFolder>\n'
           '<filterSection>\n<toc>\n%s\n</toc>\n<keywords>\n%s\n</keywords>\n<files>\n%s\n</files>\n'
           '</filterSection>\n</QtHelpProject>\n'
           % (lang, "\n".join(toc), "\n".join(keywords), "\n".join(files)))
    write(os.path.join(d, "zeft3d_%s.qhp" % lang), qhp)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for lang in LANG:
        build(sys.argv[1], lang)


if __name__ == "__main__":
    main()
